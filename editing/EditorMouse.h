#pragma once
// What a press and a move do on the play field: painting cells, the brush
// preview and drag painting. The release and the selection outline belong to
// the rectangle copy (RectangleCopy.h).

#include <cstdint>

#include "core/EditingTools.h"
#include "core/Level.h"
#include "core/platform/MouseArgs.h"
#include "editing/PlayField.h"

namespace vorin::editing {

// View cell of a play-field coordinate in twips: ceil(v / 255) - 1, worked
// out in 16-bit arithmetic. Coordinates beyond the 16-bit range are clamped.
std::int16_t CellFromTwips(float v);

std::int16_t LastViewRow(const Level& level);  // min(LastRow, 23)
std::int16_t LastViewCol(const Level& level);  // min(LastCol, 31)
bool IsEditable(const Level& level, int viewRow, int viewCol);

void Spielfeld_MouseDown(Level& level, EditingTools& tools, PlayField& field, const MouseArgs& e);
void Spielfeld_MouseMove(Level& level, EditingTools& tools, PlayField& field, const MouseArgs& e);

}  // namespace vorin::editing
