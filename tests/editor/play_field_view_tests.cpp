// The play field's view (PlayFieldView): its pointer edge, which view cell a coordinate in
// twips falls in, the selection corner it gives, and what the rules make of both, so the
// layout's 16-bit hit arithmetic reaches the cells exactly; and the view in the window, where
// real mouse events on Spielfeld edit the level cell the scrolled view shows, and what the
// rules return is painted at once, outlined by Timer1 and timed as the window's own controls
// do it.
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <limits>

#include "PointerFixture.h"
#include "WindowFixture.h"

namespace vorin::testing {
namespace {

// --- The pointer edge ----------------------------------------------------------------------

struct TwipsCase {
    float twips;
    int cell;
};

TEST(CellFromTwips, CellsBeginJustAfterEachMultipleOf255) {
    const float inf = std::numeric_limits<float>::infinity();
    const TwipsCase cases[] = {
        {0, -1},
        {0.25f, 0},
        {1, 0},
        {254.5f, 0},
        {255, 0},
        {255.5f, 1},
        {256, 1},
        {510, 1},
        {511, 2},
        {8160, 31},
        {8161, 32},
        {8295, 32},
        {6120, 23},
        {6121, 24},
        {-1, -1},
        {-254, -1},
        {-255, -2},
        {-255.5f, -2},
        {-256, -2},
        // Coordinates where v / 255 + 1 ends in exactly one half.
        {127.5f, 0},
        {382.5f, 1},
        {-127.5f, -1},
        {-382.5f, -2},
        // The ends of the 16-bit arithmetic.
        {32512, 127},
        {-32768, -129},
        {-33022, -130},
        // Beyond it: clamped to cells no brush offset brings into the view.
        {32767, 127},
        {40000, 127},
        {1e9f, 127},
        {inf, 127},
        {-33023, -130},
        {-40000, -130},
        {-1e9f, -130},
        {-inf, -130},
        {std::numeric_limits<float>::quiet_NaN(), -130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(CellFromTwips(c.twips), c.cell);
    }
}

TEST(CellFromTwips, EqualsCeilingMinusOneOverTheWhole16BitRange) {
    // Every quarter twip, so halves, exact multiples and their neighbours all come up.
    for (int q = -33022 * 4; q <= 32512 * 4; ++q) {
        const float v = q / 4.0f;
        const int expected = static_cast<int>(std::ceil(q / (4.0 * 255))) - 1;
        if (CellFromTwips(v) != expected) {
            ADD_FAILURE() << "v = " << v << ": " << CellFromTwips(v) << " instead of " << expected;
            break;
        }
    }
}

TEST(CornerFromTwips, RoundsHalfToEvenAndSaturatesTo16Bits) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float twips;
        int corner;
    } cases[] = {
        {0, 0},           {0.5f, 0},           {1.5f, 2},
        {2.5f, 2},        {2.6f, 3},           {-0.5f, 0},
        {-1.5f, -2},      {-2.5f, -2},         {1000.5f, 1000},
        {1001.5f, 1002},  {32767, 32767},      {32767.5f, 32767},
        {40000, 32767},   {1e9f, 32767},       {inf, 32767},
        {-32768, -32768}, {-32768.5f, -32768}, {-32769, -32768},
        {-1e9f, -32768},  {-inf, -32768},      {std::numeric_limits<float>::quiet_NaN(), -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(CornerFromTwips(c.twips), c.corner);
    }
}

// The corner's cell is the cell of the whole twip the outline shows, which is
// where the copy's rectangle must begin and end.
TEST(PointerAt, GivesThePointersCellAndItsCornersCell) {
    const struct {
        float twips;
        int cell, cornerCell;
    } cases[] = {
        {100, 0, 0},
        {255, 0, 0},
        {255.4f, 1, 0},
        {255.5f, 1, 1},
        {254.5f, 0, 0},
        {127.5f, 0, 0},
        {0.4f, 0, -1},
        {-0.5f, -1, -1},
        {510.49f, 2, 1},
        {32767.5f, 127, 127},
        {1e6f, 127, 127},
        {-32768, -129, -129},
        {-32768.6f, -129, -129},
        {-33100, -130, -129},
        {-1e6f, -130, -129},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        const FieldPointer p = PlayFieldView::PointerAt({1, 2, c.twips, 100});
        EXPECT_EQ(p.cell, (ViewCell{0, c.cell}));
        EXPECT_EQ(p.corner, (ViewCell{0, c.cornerCell}));
        const FieldPointer q = PlayFieldView::PointerAt({4, 3, 100, c.twips});
        EXPECT_EQ(q.cell, (ViewCell{c.cell, 0}));
        EXPECT_EQ(q.corner, (ViewCell{c.cornerCell, 0}));
        EXPECT_EQ(q.buttons, 4);
        EXPECT_EQ(q.modifiers, 3);
    }
}

enum class BrushKind { OneTile, Block3 };

struct TwipsPress {
    const char* name;
    std::int16_t button;
    float x, y;
    std::vector<Cell> foreground;  // every changed cell, rows outer
    std::vector<Cell> background;
    std::vector<Paint> paints;
    BrushKind brush = BrushKind::OneTile;  // tile 7, or block offset (i, j) = 10 + 3i + j
    std::int16_t lastRowCol = 100;
};

// clang-format off
const TwipsPress kPresses[] = {
    // First pixel column and row: view cell -1.
    {"left one tile at X = 0", 1, 0, Inside(1), {}, {}, {}},
    {"right at X = 0", 2, 0, Inside(1), {}, {}, {}},
    {"middle at X = 0", 4, 0, Inside(1), {}, {}, {}},
    {"right at Y = 0", 2, Inside(1), 0, {}, {}, {}},
    {"left block at X = 0 stores column offsets 1 and up from column 0", 1, 0, Inside(1),
     {{1, 0, 11}, {1, 1, 12}, {2, 0, 14}, {2, 1, 15}, {3, 0, 17}, {3, 1, 18}}, {}, {},
     BrushKind::Block3},
    {"left block at Y = 0 stores row offsets 1 and up from row 0", 1, Inside(1), 0,
     {{0, 1, 13}, {0, 2, 14}, {0, 3, 15}, {1, 1, 16}, {1, 2, 17}, {1, 3, 18}}, {}, {},
     BrushKind::Block3},

    // A multiple of 255 belongs to the column (row) before it.
    {"left at X = 255*5", 1, 1275, Inside(1), {{1, 4, 7}}, {}, {}},
    {"left at X = 255*5 + 1", 1, 1276, Inside(1), {{1, 5, 7}}, {}, {}},
    {"right at Y = 255*3", 2, Inside(4), 765,
     {}, {{2, 4, 8}}, {{9, 10, PictureAt(4), PictureAt(2)}}},
    {"middle at Y = 255*3 + 1", 4, Inside(4), 766,
     {{3, 4, 0}}, {{3, 4, 1}}, {{0, 10, PictureAt(4), PictureAt(3)}}},

    // The strip past the last grid cell, inside the play field.
    {"left at X = 8160 edits column 31", 1, 8160, Inside(0), {{0, 31, 7}}, {}, {},
     BrushKind::OneTile, 1000},
    {"left right of 8160", 1, 8200, Inside(0), {}, {}, {}, BrushKind::OneTile, 1000},
    {"right right of 8160", 2, 8280, Inside(0), {}, {}, {}, BrushKind::OneTile, 1000},
    {"middle below 6120", 4, Inside(0), 6200, {}, {}, {}, BrushKind::OneTile, 1000},
    {"left block below 6120", 1, Inside(0), 6121, {}, {}, {}, BrushKind::Block3, 1000},
};
// clang-format on

class TwipsOnThePlayField : public PointerTest {};

TEST_F(TwipsOnThePlayField, APressEditsTheCellItsCoordinatesFallIn) {
    for (const auto& c : kPresses) {
        SCOPED_TRACE(c.name);
        SetUp();
        field = FieldRecord{};
        st->lastRow = st->lastCol = c.lastRowCol;
        st->selectedPiece = 9;
        if (c.brush == BrushKind::OneTile) OneTile(7);
        if (c.brush == BrushKind::Block3) Block3();
        Press(c.button, 0, c.x, c.y);
        EXPECT_EQ(ForegroundChanges(), c.foreground);
        EXPECT_EQ(BackgroundChanges(), c.background);
        EXPECT_EQ(field.paints, c.paints);
    }
}

TEST_F(TwipsOnThePlayField, DragsFarOutsideThePlayFieldEditNothing) {
    Block3();
    st->selectedPiece = 9;
    const float far[] = {-1e6f, -40000, -33100, 33000, 40000, 1e6f};
    for (std::int16_t buttons : {1, 2, 4})
        for (float x : far)
            for (float y : {Inside(2), -40000.0f, 40000.0f}) {
                Move(buttons, 0, x, y);
                Move(buttons, 0, y, x);
            }
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(TwipsOnThePlayField, ASelectionPressPutsBothOutlineCornersAtTheRoundedPointer) {
    OneTile(7);
    Press(2, 2, 1000.5f, 1001.5f);
    EXPECT_TRUE(st->selecting);
    EXPECT_EQ(outline, (SelectionOutline{{1000, 1002}, {1000, 1002}}));
    EXPECT_TRUE(BrushCells().empty());
    EXPECT_EQ(field.timer1, std::vector<bool>{true});
    EXPECT_TRUE(field.paints.empty());
    // A plain press leaves the outline where it is.
    Release(2, 0, 0, 0);
    Press(1, 0, Inside(5), Inside(5));
    Move(1, 2, Inside(6), Inside(6));
    EXPECT_EQ(outline, (SelectionOutline{{1000, 1002}, {1000, 1002}}));
}

TEST_F(TwipsOnThePlayField, ACtrlMoveDuringASelectionOnlyMovesTheFreeCorner) {
    OneTile(7);
    Press(1, 2, Inside(3), Inside(2));
    field.paints.clear();
    for (std::int16_t buttons : {1, 2, 4, 0}) Move(buttons, 2, 1000.5f, 1001.5f);
    EXPECT_EQ(outline.to, (TwipCorner{1000, 1002}));
    EXPECT_EQ(outline.from, (TwipCorner{865, 610}));
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(TwipsOnThePlayField, ACornerAtAMultipleOf255BelongsToTheCellBefore) {
    Press(1, 2, 765, 510);   // column 2, row 1
    Move(1, 2, 1275, 1021);  // column 4, row 4
    Release(1, 2, 1275, 1021);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 1, 4, 2, 4));
}

// A corner rounded to a whole twip can fall a cell before the pointer's: the
// copy takes the rectangle that the outline shows.
TEST_F(TwipsOnThePlayField, TheCopyTakesTheCellsOfTheOutlinesCorners) {
    Press(1, 2, 255.4f, 510.3f);   // pointer in (2, 1), corner (510, 255) in (1, 0)
    Move(1, 2, 1275.2f, 1020.5f);  // pointer in (4, 5), corner (1020, 1275) in (3, 4)
    EXPECT_EQ(outline, (SelectionOutline{{255, 510}, {1275, 1020}}));
    Release(1, 2, 1275.2f, 1020.5f);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 1, 3, 0, 4));
}

TEST_F(TwipsOnThePlayField, CornersFarOutsideThePlayFieldAreClamped) {
    Press(1, 2, Inside(3), Inside(2));
    Move(1, 2, 1e6f, 1e6f);
    EXPECT_EQ(outline.to, (TwipCorner{32767, 32767}));
    tick();
    EXPECT_EQ(field.boxes, (std::vector<Box>{{865, 610, 32767, 32767}}));
    Release(1, 2, 1e6f, 1e6f);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 2, 23, 3, 31));

    // Up and left past the 16-bit range: every editable cell lies beyond offset 50.
    Press(1, 2, Inside(3), Inside(2));
    Move(1, 2, -1e6f, -1e6f);
    EXPECT_EQ(outline.to, (TwipCorner{-32768, -32768}));
    Release(1, 2, -1e6f, -1e6f);
    EXPECT_TRUE(BrushCells().empty());
    EXPECT_TRUE(ForegroundChanges().empty());
}

TEST_F(TwipsOnThePlayField, TimerTicksDrawTheOutlineThroughTheStoredCorners) {
    Press(1, 2, 1000.5f, 500);
    tick();
    Move(1, 2, 200.5f, 3000.5f);
    tick();
    tick();
    EXPECT_EQ(
        field.boxes,
        (std::vector<Box>{{1000, 500, 1000, 500}, {1000, 500, 200, 3000}, {1000, 500, 200, 3000}}));
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(TwipsOnThePlayField, ACtrlPressWithTheOtherButtonStartsTheOutlineAgain) {
    Press(1, 2, Inside(1), Inside(1));
    Move(1, 2, Inside(4), Inside(4));
    Press(2, 2, Inside(8), Inside(6));
    EXPECT_EQ(outline.from, (TwipCorner{2140, 1630}));
    EXPECT_EQ(outline.to, (TwipCorner{2140, 1630}));
}

// --- In the window -------------------------------------------------------------------------

class PlayFieldInWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        setNewLevel("view", "100", "100", "Forest");
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Only what the mouse paints may reach the image here.
        form->redrawTimer->stop();
        form->rowScroll->setValue(5);
        form->columnScroll->setValue(7);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Window position of a pixel of the play field.
    static QPoint At(int px, int py) { return {240 + px, 16 + py}; }
    void PressAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mousePress(form->windowHandle(), b, m, At(px, py));
    }
    void MoveTo(Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseEvent(QTest::MouseMove, form->windowHandle(), Qt::NoButton, m, At(px, py));
    }
    void ReleaseAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseRelease(form->windowHandle(), b, m, At(px, py));
    }
    QRgb Pixel(int px, int py) const { return form->playField->image().pixel(px, py); }
};

TEST_F(PlayFieldInWindow, EditsTheScrolledCellAndPaintsAtTheViewCell) {
    tools().selectedPiece = 9;
    ClearBrush(tools().brush);
    tools().brush[0][0] = 5;
    MoveTo(Qt::NoModifier, 70, 50);  // 1050, 750 twips: view cell (2, 4)
    EXPECT_EQ(cellImage(2, 4), graphics().pictures[5][2]) << "the preview of the level's set";
    EXPECT_EQ(level().foreground[7][11], 0);

    PressAt(Qt::RightButton, Qt::NoModifier, 40, 40);  // (2, 2)
    ReleaseAt(Qt::RightButton, Qt::NoModifier, 40, 40);
    EXPECT_EQ(level().background[7][9], 8);
    EXPECT_EQ(cellImage(2, 2), graphics().pictures[9][kPieceSet]);

    PressAt(Qt::LeftButton, Qt::NoModifier, 20, 60);  // (3, 1)
    ReleaseAt(Qt::LeftButton, Qt::NoModifier, 20, 60);
    EXPECT_EQ(level().foreground[8][8], 5);
    EXPECT_FALSE(form->outlineTimer->isActive());
}

TEST_F(PlayFieldInWindow, ACtrlDragRunsTimer1ForTheOutlineAndCopiesTheShownCells) {
    level().foreground[6][8] = 4;   // view cell (1, 1)
    level().foreground[7][10] = 6;  // view cell (2, 3)
    const QRgb black = qRgb(0, 0, 0);
    ASSERT_NE(Pixel(40, 20), black);
    PressAt(Qt::LeftButton, Qt::ControlModifier, 20, 20);  // 300, 300 twips: (1, 1)
    EXPECT_TRUE(form->outlineTimer->isActive());
    MoveTo(Qt::ControlModifier, 60, 40);  // 900, 600 twips: (2, 3)
    // The next tick outlines the rectangle from pixel (20, 20) to (60, 40).
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pixel(40, 20) == black; }, 5000));
    EXPECT_EQ(Pixel(20, 30), black);
    EXPECT_EQ(Pixel(60, 40), black);
    ReleaseAt(Qt::LeftButton, Qt::ControlModifier, 60, 40);
    EXPECT_FALSE(form->outlineTimer->isActive());
    EXPECT_FALSE(tools().selecting);
    EXPECT_EQ(tools().brush[0][0], 4);
    EXPECT_EQ(tools().brush[1][2], 6);
    EXPECT_EQ(tools().brush[0][1], 0);
    EXPECT_EQ(tools().brush[2][0], -1);
}

}  // namespace
}  // namespace vorin::testing
