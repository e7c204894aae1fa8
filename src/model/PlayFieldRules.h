#pragma once
// What a press and a move do on the play field: painting cells, the brush
// preview and drag painting. The release and the selection outline belong to
// the rectangle copy (RectangleCopy.h).

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"
#include "model/PointerButtons.h"

namespace vorin {

FieldEdit PressOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                           const FieldPointer& pointer);
FieldEdit MoveOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer);

}  // namespace vorin
