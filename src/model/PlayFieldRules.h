#pragma once
// What a press and a move do on the play field: painting cells, the brush
// preview and drag painting. The release and the selection outline belong to
// the rectangle copy (RectangleCopy.h).

#include <cstdint>

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"
#include "model/PointerButtons.h"

namespace vorin {

std::int16_t LastViewRow(const Level& level);  // min(lastRow, 23)
std::int16_t LastViewCol(const Level& level);  // min(lastCol, 31)
bool IsEditable(const Level& level, int viewRow, int viewCol);

FieldEdit PressOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                           const FieldPointer& pointer);
FieldEdit MoveOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer);

}  // namespace vorin
