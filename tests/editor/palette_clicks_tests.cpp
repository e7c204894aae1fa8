// Clicks in the two palette boxes, in the twips the boxes report: the 256-twip
// hit pitch and where it meets the picks.
#include <cmath>
#include <optional>

#include "PaletteFixture.h"
#include "editor/PaletteClicks.h"

namespace vorin::testing {
namespace {

class PaletteClicks : public PaletteTest {};

struct TileClick {
    const char* what;
    std::int16_t button;
    float x, y;
    int tileCount;
    std::optional<int> selected;  // nothing: the click changes nothing
};

TEST_F(PaletteClicks, TileClicksPickThePictureUnderThePointer) {
    const TileClick cases[] = {
        {"first position is the blank tile", 1, 100, 100, 30, 0},
        {"second position", 1, 300, 100, 30, 1},
        {"second row", 1, 100, 300, 30, 10},
        {"exact multiple of 256 belongs to the column before", 1, 256, 100, 30, 0},
        {"one twip further is the next column", 1, 257, 100, 30, 1},
        {"first pixel of picture 1 still hits column 0", 1, 255, 100, 30, 0},
        {"ceiling is exact just above a multiple", 1, std::nextafter(512.0f, 600.0f), 100, 30, 2},
        {"ceiling is exact on a multiple", 1, 512.0f, 100, 30, 1},
        {"highest index of the set", 1, 600, 300, 12, 12},
        {"one past the set", 1, 900, 300, 12, std::nullopt},
        {"far past the set", 1, 2000, 4000, 12, std::nullopt},
        {"right of the tenth column wraps to the next row", 1, 2600, 100, 30, 10},
        {"first pixel column gives -1", 1, 0, 100, 30, -1},
        {"first pixel row gives column - 10", 1, 300, 0, 30, -9},
        {"top-left corner", 1, 0, 0, 30, -11},
        {"right button does nothing", 2, 300, 100, 30, std::nullopt},
        {"middle button does nothing", 4, 300, 100, 30, std::nullopt},
        {"not a number does nothing", 1, std::nanf(""), 100, 30, std::nullopt},
    };
    for (const TileClick& c : cases) {
        SCOPED_TRACE(c.what);
        BeforeTilePick(c.tileCount);
        ClickTilePalette(tools, level, counts, PointerTwips{c.button, 0, c.x, c.y});
        ExpectTilePick(c.selected);
    }
}

TEST_F(PaletteClicks, TileClickUsesTheCountOfTheLevelsSet) {
    level.tileSet = 1;  // 5 tiles, although set 0 has 30
    ClickTilePalette(tools, level, counts, PointerTwips{1, 0, 1700, 100});  // position 6
    EXPECT_EQ(tools.selectedTile, 0);
    ClickTilePalette(tools, level, counts, PointerTwips{1, 0, 1300, 100});  // position 5
    EXPECT_EQ(tools.selectedTile, 5);
}

struct PieceClick {
    const char* what;
    std::int16_t button;
    float x, y;
    std::optional<int> selected;
};

TEST_F(PaletteClicks, PieceClicksPickAPiecePicture) {
    const PieceClick cases[] = {
        {"position 0 gives picture 1", 2, 100, 100, 1},
        {"position 1", 2, 300, 100, 1},
        {"second position of row 0", 2, 600, 100, 2},
        {"second row starts at 20", 2, 100, 300, 20},
        {"position 62, not painted, still selects 62", 2, 600, 800, 62},
        {"position 63 changes nothing", 2, 900, 800, std::nullopt},
        {"far right of the last row changes nothing", 2, 5200, 800, std::nullopt},
        {"X = 0 changes nothing", 2, 0, 100, std::nullopt},
        {"Y = 0 changes nothing", 2, 300, 0, std::nullopt},
        {"left button does nothing", 1, 600, 100, std::nullopt},
        {"middle button does nothing", 4, 600, 100, std::nullopt},
    };
    for (const PieceClick& c : cases) {
        SCOPED_TRACE(c.what);
        tools.selectedPiece = 5;
        ClearBrush(tools.brush);
        ClickPiecePalette(tools, counts, PointerTwips{c.button, 0, c.x, c.y});
        EXPECT_EQ(tools.selectedPiece, c.selected.value_or(5));
        EXPECT_EQ(tools.brush[0][0], -1);  // a piece pick never touches the brush
    }
}

}  // namespace
}  // namespace vorin::testing
