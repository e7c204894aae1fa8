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

bool SelectTile(EditingTools& tools, const Level& level, const TileCounts& tileCount, int index) {
    const int count = level.tileSet < kPictureSets ? tileCount[level.tileSet] : 0;
    if (index > count) return false;
    tools.selectedTile = static_cast<std::int16_t>(index);
    ClearBrush(tools.brush);
    tools.brush[0][0] = tools.selectedTile;
    return true;
}

bool SelectPiece(EditingTools& tools, const TileCounts& tileCount, int index) {
    const bool picked = index >= 0 && index <= tileCount[kPieceSet];
    if (picked) tools.selectedPiece = static_cast<std::int16_t>(index);
    // Picture 0 is the blank one: the right button always paints a real piece.
    if (tools.selectedPiece == 0) tools.selectedPiece = 1;
    return picked;
}

void PickTile(EditingTools& tools, const Level& level, const TileCounts& tileCount,
              PaletteClick click) {
    if (click.button == kButtonLeft)
        SelectTile(tools, level, tileCount, PaletteIndex(click.cell, kTilesPerRow));
}

void PickPiece(EditingTools& tools, const TileCounts& tileCount, PaletteClick click) {
    if (click.button == kButtonRight)
        SelectPiece(tools, tileCount, PaletteIndex(click.cell, kPiecesPerRow));
}

}  // namespace vorin
