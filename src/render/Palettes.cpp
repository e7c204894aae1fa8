#include "render/Palettes.h"

#include "model/Dimensions.h"
#include "model/PalettePicks.h"
#include "render/Blit.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

inline constexpr int kPaletteDrawPitchTwips = 255;
inline constexpr int kLastPalettePiece = 61;

void PaintPalette(const Graphics& gfx, QImage& image, int set, int last, int perRow) {
    for (int p = 0; p <= last; ++p) {
        const int x = TwipsToPixels(kPaletteDrawPitchTwips * (p % perRow));
        const int y = TwipsToPixels(kPaletteDrawPitchTwips * (p / perRow));
        PaintImage(image, PictureFor(gfx, p, set), x, y, PaintMode::Copy);
    }
}

}  // namespace

void DrawTilePalette(const Graphics& gfx, QImage& tiles, std::uint8_t set) {
    const int last = set < kPictureSets ? gfx.tileCounts[set] : 0;
    PaintPalette(gfx, tiles, set, last, kTilesPerRow);
}

void DrawPiecePalette(const Graphics& gfx, QImage& objects, std::uint8_t set) {
    PaintPalette(gfx, objects, set, kLastPalettePiece, kPiecesPerRow);
}

}  // namespace vorin
