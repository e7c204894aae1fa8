#pragma once
// Clicks in the two palette boxes: the position under the pointer, measured in
// the twips the boxes report, handed to the palette picks as a palette cell.

#include <optional>

#include "editor/PointerTwips.h"
#include "model/Dimensions.h"
#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/PalettePicks.h"

namespace vorin {

// Clicks are measured on a pitch of 256 twips, one wider than the drawing, as
// the editor always has.
inline constexpr int kPaletteHitPitch = 256;

// The palette cell under the pointer: ceil(v / 256) - 1 each way, within 16
// bits. Nothing for a position that is not a number.
std::optional<PaletteCell> PaletteCellAt(const PointerTwips& pointer);

// A press in the tile palette (tiles) and in the piece palette (objects).
void ClickTilePalette(EditingTools& tools, const Level& level, const TileCounts& tileCount,
                      const PointerTwips& pointer);
void ClickPiecePalette(EditingTools& tools, const TileCounts& tileCount,
                       const PointerTwips& pointer);

}  // namespace vorin
