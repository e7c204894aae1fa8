// Picking a tile or a piece from a position of the two palettes.
#include <optional>

#include "PaletteFixture.h"
#include "model/PalettePicks.h"

namespace vorin::testing {
namespace {

class PalettePicks : public PaletteTest {};

struct TileClick {
    const char* what;
    std::int16_t button;
    int row, col;
    int tileCount;
    std::optional<int> selected;  // nothing: the click changes nothing
};

TEST_F(PalettePicks, TileClicksPickThePictureUnderThePointer) {
    const TileClick cases[] = {
        {"first position is the blank tile", 1, 0, 0, 30, 0},
        {"second position", 1, 0, 1, 30, 1},
        {"second row", 1, 1, 0, 30, 10},
        {"highest index of the set", 1, 1, 2, 12, 12},
        {"one past the set", 1, 1, 3, 12, std::nullopt},
        {"far past the set", 1, 15, 7, 12, std::nullopt},
        {"a far-off row does not wrap round to a valid index", 1, 6554, 4, 30, std::nullopt},
        {"right of the tenth column wraps to the next row", 1, 0, 10, 30, 10},
        {"column -1 gives -1", 1, 0, -1, 30, -1},
        {"row -1 gives column - 10", 1, -1, 1, 30, -9},
        {"row and column -1", 1, -1, -1, 30, -11},
        {"right button does nothing", 2, 0, 1, 30, std::nullopt},
        {"middle button does nothing", 4, 0, 1, 30, std::nullopt},
    };
    for (const TileClick& c : cases) {
        SCOPED_TRACE(c.what);
        BeforeTilePick(c.tileCount);
        PickTile(tools, level, counts, {c.button, {c.row, c.col}});
        ExpectTilePick(c.selected);
    }
}

TEST_F(PalettePicks, TileClickUsesTheCountOfTheLevelsSet) {
    level.tileSet = 1;  // 5 tiles, although set 0 has 30
    PickTile(tools, level, counts, {1, {0, 6}});
    EXPECT_EQ(tools.selectedTile, 0);
    PickTile(tools, level, counts, {1, {0, 5}});
    EXPECT_EQ(tools.selectedTile, 5);
}

struct PieceClick {
    const char* what;
    std::int16_t button;
    int row, col;
    std::optional<int> selected;
};

TEST_F(PalettePicks, PieceClicksPickAPiecePicture) {
    const PieceClick cases[] = {
        {"position 0 gives picture 1", 2, 0, 0, 1},
        {"position 1", 2, 0, 1, 1},
        {"second position of row 0", 2, 0, 2, 2},
        {"second row starts at 20", 2, 1, 0, 20},
        {"position 62, not painted, still selects 62", 2, 3, 2, 62},
        {"position 63 changes nothing", 2, 3, 3, std::nullopt},
        {"far right of the last row changes nothing", 2, 3, 20, std::nullopt},
        {"column -1 changes nothing", 2, 0, -1, std::nullopt},
        {"row -1 changes nothing", 2, -1, 1, std::nullopt},
        {"left button does nothing", 1, 0, 2, std::nullopt},
        {"middle button does nothing", 4, 0, 2, std::nullopt},
    };
    for (const PieceClick& c : cases) {
        SCOPED_TRACE(c.what);
        tools.selectedPiece = 5;
        ClearBrush(tools.brush);
        PickPiece(tools, counts, {c.button, {c.row, c.col}});
        EXPECT_EQ(tools.selectedPiece, c.selected.value_or(5));
        EXPECT_EQ(tools.brush[0][0], -1);  // a piece pick never touches the brush
    }
}

}  // namespace
}  // namespace vorin::testing
