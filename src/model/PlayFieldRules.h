#pragma once
// What a press and a move do on the play field: painting cells, the brush
// preview and drag painting. The release and the selection outline belong to
// the rectangle copy (RectangleCopy.h).

#include <cstdint>

#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/MouseArgs.h"
#include "model/PlayField.h"

namespace vorin {

// View cell of a play-field coordinate in twips: ceil(v / 255) - 1, worked
// out in 16-bit arithmetic. Coordinates beyond the 16-bit range are clamped.
std::int16_t CellFromTwips(float v);

std::int16_t LastViewRow(const Level& level);  // min(lastRow, 23)
std::int16_t LastViewCol(const Level& level);  // min(lastCol, 31)
bool IsEditable(const Level& level, int viewRow, int viewCol);

void PressOnPlayField(Level& level, EditingTools& tools, PlayField& field, const MouseArgs& e);
void MoveOnPlayField(Level& level, EditingTools& tools, PlayField& field, const MouseArgs& e);

}  // namespace vorin
