// The Ctrl-drag rectangle in cells: its corners and the copy into the brush.
#include <string>

#include "EditingFixture.h"

namespace vorin::testing {
namespace {

class RectangleCopy : public EditingTest {
  protected:
    void ExpectIdle() {
        EXPECT_FALSE(st->selecting);
        EXPECT_FALSE(field.timer1On());
    }
    // A Ctrl-drag from view cell (r0, c0) to (r1, c1), released with Ctrl still held.
    void CtrlDrag(int r0, int c0, int r1, int c1) {
        Press(1, 2, {r0, c0});
        Move(1, 2, {r1, c1});
        Release(1, 2);
    }
};

TEST_F(RectangleCopy, PressStartsASelectionThatPaintsNothing) {
    OneTile(7);
    Press(2, 2, {5, 4});
    EXPECT_TRUE(st->selecting);
    EXPECT_EQ(st->selectionStart, (ViewCell{5, 4}));
    EXPECT_EQ(st->selectionEnd, (ViewCell{5, 4}));
    EXPECT_TRUE(BrushCells().empty());
    EXPECT_EQ(field.timer1, std::vector<bool>{true});
    EXPECT_TRUE(field.paints.empty());
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
}

TEST_F(RectangleCopy, PressAndReleaseWithoutMovingCopiesTheCellUnderThePointer) {
    Press(1, 2, {2, 3});
    Release(1, 2);
    EXPECT_EQ(BrushCells(), (std::vector<Cell>{{0, 0, ForegroundSeed(2, 3)}}));
    EXPECT_EQ(field.timer1, (std::vector<bool>{true, false}));
    ExpectIdle();
    EXPECT_TRUE(ForegroundChanges().empty());
}

TEST_F(RectangleCopy, MirroredDragsCopyTheSameCells) {
    const auto expected = Copied(0, 0, 2, 5, 3, 7);
    CtrlDrag(2, 3, 5, 7);
    EXPECT_EQ(BrushCells(), expected);
    CtrlDrag(5, 7, 2, 3);
    EXPECT_EQ(BrushCells(), expected);
    CtrlDrag(2, 7, 5, 3);
    EXPECT_EQ(BrushCells(), expected);
    ExpectIdle();
}

TEST_F(RectangleCopy, ReleasingCtrlBeforeTheButtonCopiesNothing) {
    OneTile(7);
    Press(1, 2, {2, 3});
    Move(1, 2, {4, 6});
    Release(1, 0);
    EXPECT_TRUE(BrushCells().empty());
    ExpectIdle();
    // The cleared brush stores nothing until a new tile or copy.
    Press(1, 0, {2, 3});
    EXPECT_TRUE(ForegroundChanges().empty());
}

TEST_F(RectangleCopy, ACtrlReleaseInIdleCopiesTheOldRectangleOverTheBrush) {
    CtrlDrag(2, 3, 3, 4);
    st->brush[0][0] = 7;
    st->brush[5][5] = 9;
    // A plain press, Ctrl pressed before the release, in a view scrolled since.
    Press(1, 0, {10, 10});
    field.scrollRow = 10;
    field.scrollCol = 20;
    Release(1, 2);
    auto expected = Copied(0, 0, 12, 13, 23, 24);
    expected.push_back({5, 5, 9});
    EXPECT_EQ(BrushCells(), expected);
    ExpectIdle();
}

TEST_F(RectangleCopy, BeforeAnySelectionACtrlReleaseCopiesNothing) {
    OneTile(7);
    Press(4, 2, {2, 2});  // Ctrl + middle resets and starts nothing
    Release(4, 2);
    EXPECT_EQ(BrushCells(), (std::vector<Cell>{{0, 0, 7}}));
    ExpectIdle();
}

TEST_F(RectangleCopy, CopiesTheLevelCellsShownAtTheRelease) {
    field.scrollRow = 3;
    Press(1, 2, {1, 1});
    Move(1, 2, {2, 2});
    field.scrollRow = 30;
    field.scrollCol = 40;
    Release(1, 2);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 31, 32, 41, 42));
}

TEST_F(RectangleCopy, OnlyCellsInsideTheEditableWindowAreCopiedAtTheirOffsets) {
    st->lastRow = 10;
    st->lastCol = 5;
    CtrlDrag(9, 3, 12, 8);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 9, 10, 3, 5));
    // Begun in the first pixel row and column (cell -1): the brush starts with an empty row and
    // column.
    Press(1, 2, {-1, -1});
    Move(1, 2, {1, 1});
    Release(1, 2);
    EXPECT_EQ(BrushCells(), Copied(1, 1, 0, 1, 0, 1));
}

TEST_F(RectangleCopy, CellsThatWouldNeedAnOffsetAbove50AreDropped) {
    st->selectedTile = 4;
    // Everything the record holds after the brush and the tool fields.
    const auto tail = [this] {
        const auto* from = reinterpret_cast<const char*>(&st->Beyond);
        const auto* to = reinterpret_cast<const char*>(st.get() + 1);
        return std::string(from, to);
    };
    // A write past the brush's last row and the tool fields lands in it.
    ASSERT_EQ(reinterpret_cast<const char*>(&st->Beyond),
              reinterpret_cast<const char*>(&st->selectionEnd + 1));
    const std::string tailBefore = tail();
    // From the view's last cell up and left to row -30, column -25.
    Press(1, 2, {23, 31});
    Move(1, 2, {-30, -25});
    Release(1, 2);
    EXPECT_EQ(BrushCells(), Copied(30, 25, 0, 20, 0, 25));
    // Nothing was written past the brush's last row.
    EXPECT_TRUE(tail() == tailBefore);
    EXPECT_EQ(st->selectedTile, 4);
    EXPECT_EQ(st->selectedPiece, 1);
    EXPECT_EQ(st->selectionStart.col, 31);
    EXPECT_EQ(st->selectionEnd.row, -30);
}

TEST_F(RectangleCopy, CornersFarOutsideTheViewCopyOnlyTheEditableCells) {
    // The cells the view gives for corners clamped to the 16-bit range.
    Press(1, 2, {2, 3});
    Move(1, 2, {127, 127});
    EXPECT_EQ(st->selectionEnd, (ViewCell{127, 127}));
    Release(1, 2);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 2, 23, 3, 31));

    // Up and left: every editable cell lies beyond offset 50.
    Press(1, 2, {2, 3});
    Move(1, 2, {-129, -129});
    EXPECT_EQ(st->selectionEnd, (ViewCell{-129, -129}));
    Release(1, 2);
    EXPECT_TRUE(BrushCells().empty());
    EXPECT_TRUE(ForegroundChanges().empty());
}

// The pointer's cell and its corner's cell differ where the rounding to a whole
// twip crosses a cell border; the rectangle is the corners'.
TEST_F(RectangleCopy, TheRectangleRunsBetweenTheCornerCells) {
    field.take(PressOnPlayField(*st, *st, {}, {1, 2, {2, 3}, {2, 2}}));
    field.take(MoveOnPlayField(*st, *st, {}, {1, 2, {4, 6}, {4, 5}}));
    EXPECT_EQ(st->selectionStart, (ViewCell{2, 2}));
    EXPECT_EQ(st->selectionEnd, (ViewCell{4, 5}));
    Release(1, 2, {4, 6});
    EXPECT_EQ(BrushCells(), Copied(0, 0, 2, 4, 2, 5));
}

TEST_F(RectangleCopy, EveryReleaseEndsTheSelectionAndOnlyCtrlAloneCopies) {
    for (std::int16_t button : {1, 2, 4, 0})
        for (std::int16_t shift : {0, 1, 2, 3, 4, 6}) {
            SCOPED_TRACE(::testing::Message() << "button " << button << ", shift " << shift);
            Press(1, 2, {1, 1});
            ASSERT_TRUE(field.timer1On());
            Release(button, shift);
            ExpectIdle();
            EXPECT_EQ(BrushCells(), shift == 2 ? Copied(0, 0, 1, 1, 1, 1) : std::vector<Cell>{});
        }
}

TEST_F(RectangleCopy, ACtrlPressWithTheOtherButtonStartsAgain) {
    Press(1, 2, {1, 1});
    Move(1, 2, {4, 4});
    st->brush[3][3] = 5;
    Press(2, 2, {6, 8});
    EXPECT_EQ(st->selectionStart.col, 8);
    EXPECT_EQ(st->selectionEnd.row, 6);
    EXPECT_TRUE(BrushCells().empty());
    Release(2, 2);
    EXPECT_EQ(BrushCells(), Copied(0, 0, 6, 6, 8, 8));
    // The copied block is what the left button stamps from then on.
    CtrlDrag(2, 3, 3, 4);
    Press(1, 0, {12, 10});
    EXPECT_EQ(ForegroundChanges(), (std::vector<Cell>{{12, 10, ForegroundSeed(2, 3)},
                                                      {12, 11, ForegroundSeed(2, 4)},
                                                      {13, 10, ForegroundSeed(3, 3)},
                                                      {13, 11, ForegroundSeed(3, 4)}}));
}

}  // namespace
}  // namespace vorin::testing
