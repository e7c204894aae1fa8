/*
 * Paints the tile and piece palettes as grids of pictures: picture p goes to column p % perRow and
 * row p / perRow, so piece 25 at twenty to a row lands in column 5 of row 1.
 */
#include "graphics/Palettes.h"

#include "core/LevelModel.h"
#include "core/platform/Blit.h"
#include "editing/PaletteClicks.h"
#include "graphics/PictureLookup.h"

namespace vorin::graphics {

namespace {

inline constexpr int kPaletteDrawPitchTwips = 255;
inline constexpr int kLastPalettePiece = 61;

void PaintPalette(const Graphics& gfx, QImage& image, int set, int last, int perRow) {
    for (int p = 0; p <= last; ++p) {
        const int x = platform::TwipsToPixels(kPaletteDrawPitchTwips * (p % perRow));
        const int y = platform::TwipsToPixels(kPaletteDrawPitchTwips * (p / perRow));
        platform::PaintImage(image, PictureFor(gfx, p, set), x, y, platform::PaintMode::Copy);
    }
}

}  // namespace

void draw_TilePalette(const Graphics& gfx, QImage& tiles, std::uint8_t set) {
    // TileCount serves as the number of the last picture, inclusive; a set outside the table falls
    // back to 0, which paints picture 0 alone.
    const int last = set < kPictureSets ? gfx.TileCount[set] : 0;
    PaintPalette(gfx, tiles, set, last, editing::kTilesPerRow);
}

void draw_ObjectPalette(const Graphics& gfx, QImage& objects, std::uint8_t set) {
    PaintPalette(gfx, objects, set, kLastPalettePiece, editing::kPiecesPerRow);
}

}  // namespace vorin::graphics
