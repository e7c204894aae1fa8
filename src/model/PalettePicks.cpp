#include "model/PalettePicks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vorin {

namespace {

// Hit cell of one coordinate: ceil(v / 256) - 1, so 0 gives -1 and 256 still belongs to cell 0.
// Division by a power of two is exact in floating point, so the ceiling is exact too.
int HitCell(float v) {
    const double cell = std::ceil(static_cast<double>(v) / kPaletteHitPitch) - 1.0;
    return static_cast<int>(std::clamp(cell, double{std::numeric_limits<std::int16_t>::min()},
                                       double{std::numeric_limits<std::int16_t>::max()}));
}

// Palette index under the pointer, none for a position that is not a number; kept within
// 16 bits so a far-off position never wraps round into a valid index.
std::optional<int> HitIndex(const PointerTwips& pointer, int perRow) {
    if (std::isnan(pointer.x) || std::isnan(pointer.y)) return std::nullopt;
    const long index = static_cast<long>(HitCell(pointer.y)) * perRow + HitCell(pointer.x);
    return static_cast<int>(std::clamp<long>(index, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void PickTile(EditingTools& tools, const Level& level, const TileCounts& tileCount,
              const PointerTwips& pointer) {
    if (pointer.buttons != kButtonLeft) return;
    const std::optional<int> index = HitIndex(pointer, kTilesPerRow);
    const int count = level.tileSet < kPictureSets ? tileCount[level.tileSet] : 0;
    // Only an index past the set is refused; a negative one makes an empty brush.
    if (!index || *index > count) return;
    tools.selectedTile = static_cast<std::int16_t>(*index);
    ClearBrush(tools.brush);
    tools.brush[0][0] = tools.selectedTile;
}

void PickPiece(EditingTools& tools, const TileCounts& tileCount, const PointerTwips& pointer) {
    if (pointer.buttons != kButtonRight) return;
    const std::optional<int> index = HitIndex(pointer, kPiecesPerRow);
    if (index && *index >= 0 && *index <= tileCount[kPieceSet])
        tools.selectedPiece = static_cast<std::int16_t>(*index);
    // Picture 0 is the blank one: the right button always paints a real piece.
    if (tools.selectedPiece == 0) tools.selectedPiece = 1;
}

}  // namespace vorin
