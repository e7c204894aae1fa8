#pragma once
// Picking from the two palettes: a left click in the tile palette makes the
// tile the one-cell brush, a right click in the piece palette picks the piece.

#include <cstdint>

#include "model/Dimensions.h"
#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/PointerButtons.h"

namespace vorin {

inline constexpr int kTilesPerRow = 10;
inline constexpr int kPiecesPerRow = 20;

// A position of a palette's grid. The column is not bounded by the row's
// length: one past the last column is the first position of the next row.
struct PaletteCell {
    int row = 0;
    int col = 0;
};

// A button press on a palette as the picks take it.
struct PaletteClick {
    std::int16_t button = 0;  // the one button pressed
    PaletteCell cell;         // the position under the pointer
};

// Makes tile `index` of the level's set the one-cell brush. Only an index past
// the set is refused; a negative one makes an empty brush. Says whether it picked.
bool SelectTile(EditingTools& tools, const Level& level, const TileCounts& tileCount, int index);
// Picks piece picture `index` when the piece set has it; says whether it did.
// Either way a selected picture 0 becomes 1.
bool SelectPiece(EditingTools& tools, const TileCounts& tileCount, int index);

// tileCount: the number of sprites of each imported set.
void PickTile(EditingTools& tools, const Level& level, const TileCounts& tileCount,
              PaletteClick click);
void PickPiece(EditingTools& tools, const TileCounts& tileCount, PaletteClick click);

}  // namespace vorin
