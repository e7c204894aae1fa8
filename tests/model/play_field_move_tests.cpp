// Pointer moves on the play field: the brush preview and drag painting.
#include "EditingFixture.h"

namespace vorin::testing {
namespace {

class PointerMove : public EditingTest {};

// A one-tile brush of tile 7 in tile set 3 over view cell (row, col).
Paint Preview7(int row, int col) {
    return {7, 3, PictureAt(col), PictureAt(row)};
}

TEST_F(PointerMove, EachButtonSetPreviewsThenRepeatsOnlyASingleButtonsAction) {
    const struct {
        std::int16_t buttons;
        std::vector<Cell> foreground;
        std::vector<Cell> background;
        std::vector<Paint> paints;  // in order
    } cases[] = {
        {0, {}, {}, {Preview7(2, 3)}},
        {1, {{2, 3, 7}}, {}, {Preview7(2, 3)}},
        // The piece and the reset paint over the preview.
        {2, {}, {{2, 3, 8}}, {Preview7(2, 3), {9, 10, PictureAt(3), PictureAt(2)}}},
        {4, {{2, 3, 0}}, {{2, 3, 1}}, {Preview7(2, 3), {0, 10, PictureAt(3), PictureAt(2)}}},
        {3, {}, {}, {Preview7(2, 3)}},
        {5, {}, {}, {Preview7(2, 3)}},
        {6, {}, {}, {Preview7(2, 3)}},
        {7, {}, {}, {Preview7(2, 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        SetUp();
        field = FieldRecord{};
        st->selectedPiece = 9;
        OneTile(7);
        Move(c.buttons, 0, {2, 3});
        EXPECT_EQ(ForegroundChanges(), c.foreground);
        EXPECT_EQ(BackgroundChanges(), c.background);
        EXPECT_EQ(field.paints, c.paints);
    }
}

TEST_F(PointerMove, CtrlWithNoSelectionRunningIsAMoveWithoutCtrl) {
    for (std::int16_t buttons : {0, 1, 2, 4, 3}) {
        SCOPED_TRACE(buttons);
        SetUp();
        field = FieldRecord{};
        st->selectedPiece = 9;
        Block3();
        Move(buttons, 0, {4, 30});
        const auto fgPlain = ForegroundChanges();
        const auto bgPlain = BackgroundChanges();
        const auto paintsPlain = field.paints;
        EXPECT_FALSE(paintsPlain.empty());

        SetUp();
        field = FieldRecord{};
        st->selectedPiece = 9;
        Block3();
        Move(buttons, 2, {4, 30});
        EXPECT_EQ(ForegroundChanges(), fgPlain);
        EXPECT_EQ(BackgroundChanges(), bgPlain);
        EXPECT_EQ(field.paints, paintsPlain);
        EXPECT_EQ(st->selectionEnd, (ViewCell{-1, -1}));
    }
}

TEST_F(PointerMove, BlockPreviewIsClippedToTheEditableWindow) {
    st->lastCol = 5;
    Block3();
    // First pixel column: offset 0 lies in view column -1; at column 4 offset 2 lies past lastCol.
    Move(0, 0, {1, -1});
    Move(0, 0, {10, 4});
    const std::vector<Paint> expected = {
        {11, 3, PictureAt(0), PictureAt(1)},  {12, 3, PictureAt(1), PictureAt(1)},
        {14, 3, PictureAt(0), PictureAt(2)},  {15, 3, PictureAt(1), PictureAt(2)},
        {17, 3, PictureAt(0), PictureAt(3)},  {18, 3, PictureAt(1), PictureAt(3)},
        {10, 3, PictureAt(4), PictureAt(10)}, {11, 3, PictureAt(5), PictureAt(10)},
        {13, 3, PictureAt(4), PictureAt(11)}, {14, 3, PictureAt(5), PictureAt(11)},
        {16, 3, PictureAt(4), PictureAt(12)}, {17, 3, PictureAt(5), PictureAt(12)},
    };
    EXPECT_EQ(field.paints, expected);
    EXPECT_TRUE(ForegroundChanges().empty());
}

TEST_F(PointerMove, PreviewPassesValuesWithoutAPictureToTheField) {
    // A block copied from a loaded level can hold any byte; the window shows the marker.
    st->brush[0][0] = 250;
    Move(0, 0, {1, 1});
    EXPECT_EQ(field.paints, (std::vector<Paint>{{250, 3, PictureAt(1), PictureAt(1)}}));
}

TEST_F(PointerMove, ALeftDragStoresExactlyTheCellsTheMovesReported) {
    OneTile(7);
    Press(1, 0, {2, 3});
    // A fast drag: columns 5, 7 and 8 are crossed between events, and the last
    // move lies left of the play field.
    for (int col : {4, 6, 9, 10}) Move(1, 0, {2, col});
    Move(1, 0, {2, -2});
    Release(1, 0, {2, -2});
    EXPECT_EQ(ForegroundChanges(),
              (std::vector<Cell>{{2, 3, 7}, {2, 4, 7}, {2, 6, 7}, {2, 9, 7}, {2, 10, 7}}));
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_EQ(field.paints.size(), 4u) << "one preview per move inside the view";
}

TEST_F(PointerMove, CellsFarOutsideTheViewEditNothing) {
    Block3();
    st->selectedPiece = 9;
    // The cells the view gives for drags far outside the play field.
    const int far[] = {-130, -129, -3, 32, 127};
    for (std::int16_t buttons : {1, 2, 4})
        for (int x : far)
            for (int y : {2, -130, 127}) {
                Move(buttons, 0, {y, x});
                Move(buttons, 0, {x, y});
            }
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(PointerMove, CtrlMoveDuringASelectionOnlyMovesTheFreeCorner) {
    OneTile(7);
    Press(1, 2, {2, 3});
    field.paints.clear();
    for (std::int16_t buttons : {1, 2, 4, 0}) Move(buttons, 2, {3, 9});
    EXPECT_EQ(st->selectionEnd, (ViewCell{3, 9}));
    EXPECT_EQ(st->selectionStart, (ViewCell{2, 3}));
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(PointerMove, ReleasingCtrlDuringASelectionDragPaintsWithTheClearedBrush) {
    OneTile(7);
    st->selectedPiece = 9;
    Press(1, 2, {2, 3});
    Move(1, 2, {2, 4});
    // Ctrl let go, left still held: the brush was cleared at the start.
    Move(1, 0, {2, 5});
    Move(1, 0, {2, 6});
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
    // With the right button held, pieces go down along the path.
    Move(2, 0, {2, 7});
    Move(2, 0, {3, 8});
    EXPECT_EQ(BackgroundChanges(), (std::vector<Cell>{{2, 7, 8}, {3, 8, 8}}));
    EXPECT_EQ(field.paints, (std::vector<Paint>{{9, 10, PictureAt(7), PictureAt(2)},
                                                {9, 10, PictureAt(8), PictureAt(3)}}));
    EXPECT_TRUE(st->selecting);
}

}  // namespace
}  // namespace vorin::testing
