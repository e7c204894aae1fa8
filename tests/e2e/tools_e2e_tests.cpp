// The tools chosen with their keys and used with the mouse, on the sample level
// Glade and on a level 1001 columns wide: what each stroke saves, and that one
// Ctrl+Z gives back the file from before it. Letters typed into the boxes stay
// text and leave the tool alone.
#include <functional>

#include "E2eFixture.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::e2e {
namespace {

constexpr const char* kTitle = "Vorin Pc Editor";

// The first cells in which two levels differ, or their sizes and sets.
::testing::AssertionResult SameLevel(const Level& got, const Level& want) {
    if (got.lastRow != want.lastRow || got.lastCol != want.lastCol || got.tileSet != want.tileSet)
        return ::testing::AssertionFailure()
               << "saved " << got.lastRow << " x " << got.lastCol << " in set " << +got.tileSet
               << ", expected " << want.lastRow << " x " << want.lastCol << " in set "
               << +want.tileSet;
    int wrong = 0;
    std::string cells;
    for (int r = 0; r <= want.lastRow; ++r)
        for (int c = 0; c <= want.lastCol; ++c) {
            const int fg = got.foreground[r][c], bg = got.background[r][c];
            const int wantFg = want.foreground[r][c], wantBg = want.background[r][c];
            if (fg == wantFg && bg == wantBg) continue;
            if (++wrong <= 8)
                cells += "\n  cell (" + std::to_string(r) + ", " + std::to_string(c) + "): tile " +
                         std::to_string(fg) + ", piece code " + std::to_string(bg) + "; expected " +
                         std::to_string(wantFg) + ", " + std::to_string(wantBg);
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " cells differ:" << cells;
}

// One use of a tool: the keys that choose it, the pointer's part, and what it does to the
// level as it was before.
struct Stroke {
    const char* name;
    QStringList keys;
    std::function<bool(EditorWindow&)> act;
    std::function<void(Level&)> change;
};

bool Click(EditorWindow& e, int r, int c, int button = 1) {
    return e.click(CellCentre(r, c), button);
}

// Press on the first cell, through the cells between, release on the last (a straight line
// or a diagonal).
bool DragCells(EditorWindow& e, int r0, int c0, int r1, int c1, int button) {
    QList<QPoint> path;
    const int steps = std::max(std::abs(r1 - r0), std::abs(c1 - c0));
    for (int i = 0; i <= steps; ++i)
        path << CellCentre(r0 + (steps ? (r1 - r0) * i / steps : 0),
                           c0 + (steps ? (c1 - c0) * i / steps : 0));
    return e.drag(path, button);
}

void SetRect(Layer& layer, int r0, int c0, int r1, int c1, const std::function<int(int, int)>& v) {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) layer[r][c] = static_cast<std::uint8_t>(v(r, c));
}

class ToolStrokes : public E2eTest {
  protected:
    // Saves, chooses the tool and makes the stroke, saves again and compares the level with
    // the one before changed as the stroke should; then Ctrl+Z and a third save, which
    // must be the first byte for byte.
    void CheckStroke(EditorWindow& editor, const Stroke& stroke) {
        SCOPED_TRACE(stroke.name);
        const QDir dir(work.path());
        const auto before = SaveWithReturn(editor, dir, QStringLiteral("before.89y"));
        Level expected;
        ASSERT_TRUE(DecodeLevelFile(before, expected)) << "no level saved before the stroke";
        stroke.change(expected);

        ASSERT_TRUE(LeaveTextBoxes(editor));
        for (const QString& key : stroke.keys) ASSERT_TRUE(editor.pressKey(key));
        ASSERT_TRUE(stroke.act(editor));
        ASSERT_TRUE(editor.moveTo(kRestingPlace));
        const auto after = SaveWithReturn(editor, dir, QStringLiteral("after.89y"));
        Level saved;
        ASSERT_TRUE(DecodeLevelFile(after, saved)) << "no level saved after the stroke";
        EXPECT_TRUE(SameLevel(saved, expected));

        ASSERT_TRUE(LeaveTextBoxes(editor));
        ASSERT_TRUE(editor.pressKey(QStringLiteral("ctrl+z")));
        EXPECT_EQ(SaveWithReturn(editor, dir, QStringLiteral("undone.89y")), before)
            << "one Ctrl+Z did not give back the level from before the stroke";
    }

    bool NoMessage(EditorWindow& editor) {
        return editor.waitForOtherWindow(QString::fromLatin1(kTitle), 500).isEmpty();
    }
};

TEST_F(ToolStrokes, EachToolOnGlade) {
    ASSERT_TRUE(WriteSampleLevel(QDir(work.path())));
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->typeInto(kTextLoad, QStringLiteral("glade.89y")));
    ASSERT_TRUE(editor->click(kLoadLevel));
    ASSERT_TRUE(NoMessage(*editor)) << "Glade did not load";

    // Ctrl-drag copies the foot of the hill, two by two: a brush that differs both ways.
    const int block[2][2] = {{14, 2}, {15, 1}};
    // The block laid over the rectangle's cells again and again from the anchor cell on.
    auto tiled = [block](Layer& layer, int r0, int c0, int r1, int c1, int atRow, int atCol) {
        SetRect(layer, r0, c0, r1, c1, [&](int r, int c) {
            return block[((r - atRow) % 2 + 2) % 2][((c - atCol) % 2 + 2) % 2];
        });
    };
    ASSERT_TRUE(editor->drag({CellCentre(18, 14), CellCentre(19, 15)}, 1, true));
    const int piece = 20;  // in no cell of Glade
    ASSERT_TRUE(editor->click(PieceSlot(piece), 3));
    const std::uint8_t code = piece - 1;

    const Stroke strokes[] = {
        {"F left fills the trunk between crown and knot, the brush anchored at the click",
         {"f"},
         [](EditorWindow& e) { return Click(e, 13, 5); },
         [&](Level& l) { tiled(l.foreground, 12, 5, 14, 5, 13, 5); }},
        {"F right fills the empty background of the whole level",
         {"f"},
         [](EditorWindow& e) { return Click(e, 5, 5, 3); },
         [&](Level& l) {
             SetRect(l.background, 0, 0, l.lastRow, l.lastCol, [&](int r, int c) {
                 return l.background[r][c] == 0 ? code : l.background[r][c];
             });
         }},
        {"P left fills the rectangle, the brush anchored at its top-left",
         {"p"},
         [](EditorWindow& e) { return DragCells(e, 7, 13, 4, 10, 1); },
         [&](Level& l) { tiled(l.foreground, 4, 10, 7, 13, 4, 10); }},
        {"P right fills the rectangle with the piece",
         {"p"},
         [](EditorWindow& e) { return DragCells(e, 6, 22, 5, 20, 3); },
         [&](Level& l) { SetRect(l.background, 5, 20, 6, 22, [&](int, int) { return code; }); }},
        {"E left clears the tiles it passes",
         {"e"},
         [](EditorWindow& e) { return DragCells(e, 20, 2, 20, 6, 1); },
         [](Level& l) { SetRect(l.foreground, 20, 2, 20, 6, [](int, int) { return 0; }); }},
        {"E right clears the pieces it passes",
         {"e"},
         [](EditorWindow& e) { return DragCells(e, 18, 26, 18, 29, 3); },
         [](Level& l) { SetRect(l.background, 18, 26, 18, 29, [](int, int) { return 0; }); }},
        {"E middle resets the cell",
         {"e"},
         [](EditorWindow& e) { return Click(e, 19, 2, 2); },
         [](Level& l) {
             l.foreground[19][2] = 0;
             l.background[19][2] = kResetPieceCode;
         }},
        {"Escape gives the brush back",
         {"f", "Escape"},
         [](EditorWindow& e) { return Click(e, 3, 3); },
         [&](Level& l) { tiled(l.foreground, 3, 3, 4, 4, 3, 3); }},
        {"B gives the brush back",
         {"p", "b"},
         [](EditorWindow& e) { return Click(e, 2, 25); },
         [&](Level& l) { tiled(l.foreground, 2, 25, 3, 26, 2, 25); }},
        // The picks change nothing and are no step of their own: one Ctrl+Z takes back the
        // brush's stroke and the level is as before the pick.
        {"I left picks the knot's tile, then the brush paints it",
         {"i"},
         [](EditorWindow& e) { return Click(e, 15, 5) && Click(e, 2, 2); },
         [](Level& l) { l.foreground[2][2] = 46; }},
        {"I right picks the daisy, then the brush places it",
         {"i"},
         [](EditorWindow& e) { return Click(e, 18, 7, 3) && Click(e, 2, 3, 3); },
         [](Level& l) { l.background[2][3] = l.background[18][7]; }},
    };
    for (const Stroke& s : strokes) CheckStroke(*editor, s);
    EXPECT_TRUE(editor->isRunning());
}

TEST_F(ToolStrokes, BucketFillReachesTheFarEndOfAWideLevel) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("wide"), QStringLiteral("10"),
                             QStringLiteral("1000"), QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    ASSERT_TRUE(NoMessage(*editor));
    // A wall down column 3 closes the first three columns off.
    const int wall = 3, fill = 7, piece = 20;
    ASSERT_TRUE(editor->click(TileSlot(wall)));
    ASSERT_TRUE(DragCells(*editor, 0, 3, 10, 3, 1));

    CheckStroke(
        *editor,
        {"F left fills right of the wall to the last column",
         {},
         [&](EditorWindow& e) {
             return e.click(TileSlot(fill)) && e.pressKey(QStringLiteral("f")) && Click(e, 5, 10);
         },
         [&](Level& l) { SetRect(l.foreground, 0, 4, 10, 1000, [&](int, int) { return fill; }); }});
    CheckStroke(*editor,
                {"F right fills the whole background, walls or not",
                 {"f"},
                 [&](EditorWindow& e) { return e.click(PieceSlot(piece), 3) && Click(e, 5, 1, 3); },
                 [&](Level& l) {
                     SetRect(l.background, 0, 0, 10, 1000, [&](int, int) { return piece - 1; });
                 }});
}

TEST_F(ToolStrokes, LettersTypedIntoBoxesStayText) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    // Every tool's letter in the name, and an F and an E in the set.
    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("FPEIBfpe"), QStringLiteral("10"),
                             QStringLiteral("40"), QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    ASSERT_TRUE(NoMessage(*editor)) << "New Level refused the name or the set as typed";

    const QString fileName = QStringLiteral("FPEIBfpe.89y");
    ASSERT_TRUE(editor->typeInto(kTextsave, fileName));
    ASSERT_TRUE(editor->click(kSaveLevel));
    Level level;
    const auto facts = DecodeLevelFile(WaitForFile(work.filePath(fileName)), level);
    ASSERT_TRUE(facts) << "nothing saved as " << fileName.toStdString();
    EXPECT_EQ(facts->name, "FPEIBfpe");
    EXPECT_EQ(level.tileSet, kForest);

    ASSERT_TRUE(editor->typeInto(kTextLoad, fileName));
    ASSERT_TRUE(editor->click(kLoadLevel));
    EXPECT_TRUE(NoMessage(*editor)) << "the load box did not hold " << fileName.toStdString();

    // Still the brush: a diagonal drag paints the three cells it passes, where the shape fill
    // would fill nine, the bucket the whole level, and the eraser and the pick none.
    const int tile = 3;
    ASSERT_TRUE(editor->click(TileSlot(tile)));
    ASSERT_TRUE(DragCells(*editor, 2, 2, 4, 4, 1));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    Level expected = level;
    for (int i = 2; i <= 4; ++i) expected.foreground[i][i] = tile;
    Level saved;
    ASSERT_TRUE(DecodeLevelFile(
        SaveWithReturn(*editor, QDir(work.path()), QStringLiteral("brushed.89y")), saved));
    EXPECT_TRUE(SameLevel(saved, expected));
}

}  // namespace
}  // namespace vorin::e2e
