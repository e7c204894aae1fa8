#include "editor/PaletteClicks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorin {

namespace {

// Hit cell of one coordinate: ceil(v / 256) - 1, so 0 gives -1 and 256 still belongs to cell 0.
// Division by a power of two is exact in floating point, so the ceiling is exact too.
int HitCell(float v) {
    const double cell = std::ceil(static_cast<double>(v) / kPaletteHitPitch) - 1.0;
    return static_cast<int>(std::clamp(cell, double{std::numeric_limits<std::int16_t>::min()},
                                       double{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace

std::optional<PaletteCell> PaletteCellAt(const PointerTwips& pointer) {
    if (std::isnan(pointer.x) || std::isnan(pointer.y)) return std::nullopt;
    return PaletteCell{HitCell(pointer.y), HitCell(pointer.x)};
}

void ClickTilePalette(EditingTools& tools, const Level& level, const TileCounts& tileCount,
                      const PointerTwips& pointer) {
    if (const auto cell = PaletteCellAt(pointer))
        PickTile(tools, level, tileCount, PaletteClick{pointer.buttons, *cell});
}

void ClickPiecePalette(EditingTools& tools, const TileCounts& tileCount,
                       const PointerTwips& pointer) {
    // A position that is not a number picks nothing; no real event carries one.
    if (const auto cell = PaletteCellAt(pointer))
        PickPiece(tools, tileCount, PaletteClick{pointer.buttons, *cell});
}

}  // namespace vorin
