// Scrolling a level larger than the view with the wheel and the keys: where the
// view stands after each turn or key, read off the screen at once, and where
// the next edit lands.
#include "E2eFixture.h"
#include "TestSupport.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::e2e {
namespace {

constexpr int kLastRow = 60, kLastCol = 80;
constexpr int kMaxScrollRow = kLastRow - (kViewRows - 1),
              kMaxScrollCol = kLastCol - (kViewCols - 1);

class Scrolling : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        grid = GridLevel();
        expected = ExpectLevel(grid);
    }

    // A level in which every cell tells its place: the tile follows the row and the column,
    // the piece the row, so that no two scroll positions show the same view.
    Level GridLevel() {
        Level level;
        level.lastRow = kLastRow;
        level.lastCol = kLastCol;
        level.tileSet = kForest;
        const int tiles = ref->tileCounts[kForest];
        for (int r = 0; r <= kLastRow; ++r)
            for (int c = 0; c <= kLastCol; ++c) {
                level.foreground[r][c] = static_cast<std::uint8_t>(1 + (c + 3 * r) % tiles);
                level.background[r][c] = static_cast<std::uint8_t>(2 + r % 59);
            }
        return level;
    }

    EditorWindow* StartOnGrid() {
        const auto encoded = EncodeLevelFile(grid, "grid");
        if (!encoded) {
            ADD_FAILURE() << encoded.error().toStdString();
            return nullptr;
        }
        vorin::testing::WriteFileBytes(work.filePath(QStringLiteral("grid.89y")), encoded->bytes);
        EditorWindow* editor = StartEditor();
        if (!editor || !editor->typeInto(kTextLoad, QStringLiteral("grid.89y")) ||
            !editor->click(kLoadLevel))
            return nullptr;
        return editor;
    }

    // The view right after an action, before the next redraw tick can be counted on.
    ::testing::AssertionResult ShowsNow(EditorWindow& editor, int row, int col,
                                        const QString& name) {
        const QImage screen = editor.grabClient();
        SaveScreen(screen, name);
        if (screen.isNull()) return ::testing::AssertionFailure() << "no screenshot";
        return ViewShows(screen, expected, row, col, kForest);
    }

    Level grid;
    ExpectedLevel expected{0, 0};
};

struct KeyStep {
    const char* key;
    int row, col;  // the view's first row and column after it
};

TEST_F(Scrolling, WheelMovesTheViewByThreeCellsANotchWithinTheRange) {
    EditorWindow* editor = StartOnGrid();
    ASSERT_NE(editor, nullptr);
    const QImage loaded = SettledClient(*editor, QStringLiteral("scroll-loaded"));
    ASSERT_TRUE(ViewShows(loaded, expected, 0, 0, kForest));

    // Button 4 is up, 5 down, 6 left and 7 right; Shift turns the vertical wheel sideways.
    const struct {
        int button, notches;
        bool shift;
        int row, col;
    } turns[] = {
        {5, 1, false, 3, 0},
        {5, 2, false, 9, 0},
        {4, 1, false, 6, 0},
        {5, 15, false, kMaxScrollRow, 0},
        {5, 1, true, kMaxScrollRow, 3},
        {4, 1, true, kMaxScrollRow, 0},
        {7, 2, false, kMaxScrollRow, 6},
        {6, 1, false, kMaxScrollRow, 3},
        {7, 20, false, kMaxScrollRow, kMaxScrollCol},
        {6, 20, false, kMaxScrollRow, 0},
        {4, 20, false, 0, 0},
    };
    int n = 0;
    for (const auto& t : turns) {
        SCOPED_TRACE(::testing::Message() << "button " << t.button << " x" << t.notches
                                          << (t.shift ? " with Shift" : ""));
        ASSERT_TRUE(editor->wheel(CellCentre(12, 16), t.button, t.notches, t.shift));
        EXPECT_TRUE(ShowsNow(*editor, t.row, t.col, QStringLiteral("scroll-wheel-%1").arg(++n)));
    }
}

TEST_F(Scrolling, KeysMoveTheFocusedBarsAndTheFocusedField) {
    EditorWindow* editor = StartOnGrid();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("scroll-keys-loaded")), expected, 0,
                          0, kForest));
    int n = 0;
    // The field's keys redraw the view at once; a bar's, as the bar's arrows, by the next tick.
    auto press = [&](const KeyStep& step, bool onBar) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(editor->pressKey(QString::fromLatin1(step.key)));
        const QString name = QStringLiteral("scroll-key-%1").arg(++n);
        if (onBar)
            EXPECT_TRUE(
                ViewShows(SettledClient(*editor, name), expected, step.row, step.col, kForest));
        else
            EXPECT_TRUE(ShowsNow(*editor, step.row, step.col, name));
    };

    // The column bar, one Tab after the piece palette.
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Tab")));
    for (const KeyStep& step :
         {KeyStep{"Right", 0, 1}, KeyStep{"Right", 0, 2}, KeyStep{"Left", 0, 1}})
        press(step, true);
    // At the last column (the wheel leaves the focus where it is) Right stays.
    ASSERT_TRUE(editor->wheel(CellCentre(12, 16), 7, 20));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    for (const KeyStep& step :
         {KeyStep{"Right", 0, kMaxScrollCol}, KeyStep{"Left", 0, kMaxScrollCol - 1}})
        press(step, true);
    // The row bar comes next.
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Tab")));
    for (const KeyStep& step :
         {KeyStep{"Down", 1, kMaxScrollCol - 1}, KeyStep{"Up", 0, kMaxScrollCol - 1}})
        press(step, true);

    // The play field, two steps back from the piece palette.
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("shift+Tab")));
    const int c = kMaxScrollCol - 1;
    for (const KeyStep& step : {
             KeyStep{"Left", 0, c - 1},
             {"Down", 1, c - 1},
             {"Right", 1, c},
             {"Up", 0, c},
             {"Up", 0, c},
             {"Next", 24, c},
             {"Next", kMaxScrollRow, c},
             {"Down", kMaxScrollRow, c},
             {"Prior", kMaxScrollRow - 24, c},
             {"Prior", 0, c},
             {"Home", 0, 0},
             {"Left", 0, 0},
             {"End", 0, kMaxScrollCol},
             {"Right", 0, kMaxScrollCol},
         })
        press(step, false);

    // The bars hold what the view shows: a click lands on the level cell under it.
    ASSERT_TRUE(editor->click(TileSlot(0)));
    ASSERT_TRUE(editor->click(CellCentre(2, 3)));
    const auto saved = SaveWithReturn(*editor, QDir(work.path()), QStringLiteral("scrolled.89y"));
    Level level;
    ASSERT_TRUE(DecodeLevelFile(saved, level)) << "no level saved";
    ExpectedLevel painted = expected;
    painted.Fg(2, kMaxScrollCol + 3) = 0;
    EXPECT_EQ(ExpectLevel(level).fg, painted.fg);
}

}  // namespace
}  // namespace vorin::e2e
