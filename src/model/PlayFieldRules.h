#pragma once
// What a press and a move do on the play field: painting cells, the brush
// preview and drag painting. The release and the selection outline belong to
// the rectangle copy (RectangleCopy.h).

#include <cstdint>

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"
#include "model/PointerTwips.h"

namespace vorin {

// View cell of a play-field coordinate in twips: ceil(v / 255) - 1, worked
// out in 16-bit arithmetic. Coordinates beyond the 16-bit range are clamped.
std::int16_t CellFromTwips(float v);
// The pointer as the rules take it: its view cell and its selection corner.
FieldPointer FieldPointerAt(const PointerTwips& pointer);

std::int16_t LastViewRow(const Level& level);  // min(lastRow, 23)
std::int16_t LastViewCol(const Level& level);  // min(lastCol, 31)
bool IsEditable(const Level& level, int viewRow, int viewCol);

FieldEdit PressOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                           const FieldPointer& pointer);
FieldEdit MoveOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer);

}  // namespace vorin
