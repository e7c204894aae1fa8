// What a press and a move do on the play field (PlayFieldRules): stamp, piece and reset
// under a button, the brush preview and drag painting.
#include "EditingFixture.h"

namespace vorin::testing {
namespace {

// --- Presses -------------------------------------------------------------------------------

enum class BrushKind { Empty, OneTile, Block3 };

// The level, the view and the tools a press meets; most cases use the defaults.
struct Setup {
    BrushKind brush = BrushKind::OneTile;  // tile 7, or block offset (i, j) = 10 + 3i + j
    std::int16_t lastRow = 100, lastCol = 100;
    std::int16_t scrollRow = 0, scrollCol = 0;
    std::int16_t piece = 9;
};

// A press as the rules take it: its view cell is also its selection corner.
struct PressAt {
    std::int16_t buttons, modifiers;
    ViewCell at;
};

struct PressCase {
    const char* name;
    PressAt press;
    std::vector<Cell> foreground;  // every changed cell, rows outer
    std::vector<Cell> background;
    std::vector<Paint> paints;
    Setup setup = {};
};

constexpr Setup kBlock{BrushKind::Block3};
constexpr Setup kLevel10x5{BrushKind::OneTile, 10, 5};
constexpr Setup kLevel1000{BrushKind::OneTile, 1000, 1000};

// clang-format off
const PressCase kPresses[] = {
    // View column and row -1, where the first pixel column and row lie.
    {"left one tile in column -1", {1, 0, {1, -1}}, {}, {}, {}},
    {"right in column -1", {2, 0, {1, -1}}, {}, {}, {}},
    {"middle in column -1", {4, 0, {1, -1}}, {}, {}, {}},
    {"right in row -1", {2, 0, {-1, 1}}, {}, {}, {}},
    {"left block in column -1 stores column offsets 1 and up from column 0", {1, 0, {1, -1}},
     {{1, 0, 11}, {1, 1, 12}, {2, 0, 14}, {2, 1, 15}, {3, 0, 17}, {3, 1, 18}}, {}, {}, kBlock},
    {"left block in row -1 stores row offsets 1 and up from row 0", {1, 0, {-1, 1}},
     {{0, 1, 13}, {0, 2, 14}, {0, 3, 15}, {1, 1, 16}, {1, 2, 17}, {1, 3, 18}}, {}, {}, kBlock},

    // The level's last column and row bound the editable window.
    {"left in column lastCol", {1, 0, {2, 5}}, {{2, 5, 7}}, {}, {}, kLevel10x5},
    {"left in column lastCol + 1", {1, 0, {2, 6}}, {}, {}, {}, kLevel10x5},
    {"right in column lastCol + 1", {2, 0, {2, 6}}, {}, {}, {}, kLevel10x5},
    {"middle in column lastCol + 1", {4, 0, {2, 6}}, {}, {}, {}, kLevel10x5},
    {"middle in row lastRow + 1", {4, 0, {11, 2}}, {}, {}, {}, kLevel10x5},

    // Column 32 and row 24, the strip past the last grid cell, whatever the level size.
    {"left in column 31 edits it", {1, 0, {0, 31}}, {{0, 31, 7}}, {}, {}, kLevel1000},
    {"left in column 32", {1, 0, {0, 32}}, {}, {}, {}, kLevel1000},
    {"right in column 32", {2, 0, {0, 32}}, {}, {}, {}, kLevel1000},
    {"middle in row 24", {4, 0, {24, 0}}, {}, {}, {}, kLevel1000},
    {"left block in row 24", {1, 0, {24, 0}}, {}, {}, {},
     {BrushKind::Block3, 1000, 1000}},

    // A block is clipped cell by cell at the edges of the window.
    {"3 x 3 block at LastViewCol - 1", {1, 0, {2, 4}},
     {{2, 4, 10}, {2, 5, 11}, {3, 4, 13}, {3, 5, 14}, {4, 4, 16}, {4, 5, 17}}, {}, {},
     {BrushKind::Block3, 10, 5}},
    {"3 x 3 block at the view's last row", {1, 0, {23, 30}},
     {{23, 30, 10}, {23, 31, 11}}, {}, {}, {BrushKind::Block3, 1000, 1000}},

    // Only Ctrl alone diverts, and only the left and right buttons.
    {"Ctrl + middle resets", {4, 2, {2, 3}},
     {{2, 3, 0}}, {{2, 3, 1}}, {{0, 10, PictureAt(3), PictureAt(2)}}},
    {"Ctrl + Shift + left stamps", {1, 3, {2, 3}}, {{2, 3, 7}}, {}, {}},
    {"Ctrl + Alt + right places", {2, 6, {2, 3}},
     {}, {{2, 3, 8}}, {{9, 10, PictureAt(3), PictureAt(2)}}},
    {"Ctrl + left starts a selection instead", {1, 2, {2, 3}}, {}, {}, {}},
    {"Ctrl + right starts a selection instead", {2, 2, {2, 3}}, {}, {}, {}},

    {"right with selectedPiece 1 stores 0", {2, 0, {2, 3}},
     {}, {{2, 3, 0}}, {{1, 10, PictureAt(3), PictureAt(2)}},
     {BrushKind::OneTile, 100, 100, 0, 0, 1}},
    {"right with selectedPiece 62 stores 61", {2, 0, {2, 3}},
     {}, {{2, 3, 61}}, {{62, 10, PictureAt(3), PictureAt(2)}},
     {BrushKind::OneTile, 100, 100, 0, 0, 62}},
    {"left with the brush all -1", {1, 0, {2, 3}}, {}, {}, {}, {BrushKind::Empty}},

    // The scroll values shift the level cell, not the painted position.
    {"left in a scrolled view", {1, 0, {0, 30}},
     {{5, 37, 10}, {5, 38, 11}, {6, 37, 13}, {6, 38, 14}, {7, 37, 16}, {7, 38, 17}}, {}, {},
     {BrushKind::Block3, 100, 100, 5, 7}},
    {"right in a scrolled view", {2, 0, {2, 1}},
     {}, {{7, 8, 8}}, {{9, 10, PictureAt(1), PictureAt(2)}}, {BrushKind::OneTile, 100, 100, 5, 7}},
    {"middle at the last cell of a scrolled 1000 x 1000 level", {4, 0, {23, 31}},
     {{1000, 1000, 0}}, {{1000, 1000, 1}}, {{0, 10, PictureAt(31), PictureAt(23)}},
     {BrushKind::OneTile, 1000, 1000, 977, 969}},
};
// clang-format on

class ButtonPress : public EditingTest {};

TEST_F(ButtonPress, EditsOnlyTheCellsTheButtonAndTheWindowAllow) {
    for (const auto& c : kPresses) {
        SCOPED_TRACE(c.name);
        SetUp();
        field = FieldRecord{};
        st->lastRow = c.setup.lastRow;
        st->lastCol = c.setup.lastCol;
        field.scrollRow = c.setup.scrollRow;
        field.scrollCol = c.setup.scrollCol;
        st->selectedPiece = c.setup.piece;
        if (c.setup.brush == BrushKind::OneTile) OneTile(7);
        if (c.setup.brush == BrushKind::Block3) Block3();
        Press(c.press.buttons, c.press.modifiers, c.press.at);
        EXPECT_EQ(ForegroundChanges(), c.foreground);
        EXPECT_EQ(BackgroundChanges(), c.background);
        EXPECT_EQ(field.paints, c.paints);
        EXPECT_TRUE(field.boxes.empty());
        // The edit names the cells it stored to: one action, so one layer's list says which.
        std::vector<LevelCell> written;
        for (const Cell& x : c.foreground.empty() ? c.background : c.foreground)
            written.push_back({x.row, x.col});
        EXPECT_EQ(field.written, written);
    }
}

TEST_F(ButtonPress, BeforeAnyLevelOnlyCellZeroIsEditable) {
    st->lastRow = 0;
    st->lastCol = 0;
    OneTile(7);
    Press(1, 0, {0, 1});
    Press(2, 0, {1, 0});
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
    Press(1, 0, {0, 0});
    Press(2, 0, {0, 0});
    EXPECT_EQ(ForegroundChanges(), (std::vector<Cell>{{0, 0, 7}}));
    EXPECT_EQ(BackgroundChanges(), (std::vector<Cell>{{0, 0, 0}}));
}

// A scroll value past the last row (the scroll ranges never allow one) must not
// write beyond the layers.
TEST_F(ButtonPress, AStrayScrollValueWritesNothingOutsideTheLayers) {
    field.scrollRow = 990;
    Block3();
    Press(1, 0, {9, 0});
    Press(4, 0, {11, 0});
    EXPECT_EQ(ForegroundChanges(), (std::vector<Cell>{{999, 0, 10},
                                                      {999, 1, 11},
                                                      {999, 2, 12},
                                                      {1000, 0, 13},
                                                      {1000, 1, 14},
                                                      {1000, 2, 15}}));
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
}

TEST_F(ButtonPress, ButtonsWithoutAnActionChangeNothing) {
    OneTile(7);
    for (std::int16_t button : {0, 3, 8, 16}) Press(button, 0, {2, 2});
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(BackgroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());
    EXPECT_TRUE(field.timer1.empty());
    EXPECT_FALSE(st->selecting);
}

// --- Moves ---------------------------------------------------------------------------------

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
