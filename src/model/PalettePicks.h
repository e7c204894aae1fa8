#pragma once
// Picking from the two palettes: a left click in the tile palette makes the
// tile the one-cell brush, a right click in the piece palette picks the piece.

#include "model/Dimensions.h"
#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/PointerTwips.h"

namespace vorin {

// Palette position under a pointer coordinate: clicks are measured on a pitch
// of 256 twips, one wider than the drawing, as the editor always has.
inline constexpr int kPaletteHitPitch = 256;
inline constexpr int kTilesPerRow = 10;
inline constexpr int kPiecesPerRow = 20;

// tileCount: the number of sprites of each imported set.
void PickTile(EditingTools& tools, const Level& level, const TileCounts& tileCount,
              const PointerTwips& pointer);
void PickPiece(EditingTools& tools, const TileCounts& tileCount, const PointerTwips& pointer);

}  // namespace vorin
