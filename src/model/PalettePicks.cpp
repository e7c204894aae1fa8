#include "model/PalettePicks.h"

#include <algorithm>
#include <limits>

namespace vorin {

namespace {

// Palette index of a position, kept within 16 bits so a far-off position never
// wraps round into a valid index.
int PaletteIndex(PaletteCell cell, int perRow) {
    const long index = static_cast<long>(cell.row) * perRow + cell.col;
    return static_cast<int>(std::clamp<long>(index, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void PickTile(EditingTools& tools, const Level& level, const TileCounts& tileCount,
              PaletteClick click) {
    if (click.button != kButtonLeft) return;
    const int index = PaletteIndex(click.cell, kTilesPerRow);
    const int count = level.tileSet < kPictureSets ? tileCount[level.tileSet] : 0;
    // Only an index past the set is refused; a negative one makes an empty brush.
    if (index > count) return;
    tools.selectedTile = static_cast<std::int16_t>(index);
    ClearBrush(tools.brush);
    tools.brush[0][0] = tools.selectedTile;
}

void PickPiece(EditingTools& tools, const TileCounts& tileCount, PaletteClick click) {
    if (click.button != kButtonRight) return;
    const int index = PaletteIndex(click.cell, kPiecesPerRow);
    if (index >= 0 && index <= tileCount[kPieceSet])
        tools.selectedPiece = static_cast<std::int16_t>(index);
    // Picture 0 is the blank one: the right button always paints a real piece.
    if (tools.selectedPiece == 0) tools.selectedPiece = 1;
}

}  // namespace vorin
