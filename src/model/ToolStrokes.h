#pragma once
// What a press, a move and a release on the play field do with the tool in
// hand. The brush is the play field's own painting (PlayFieldRules,
// RectangleCopy). In every tool Ctrl with the left or right button copies a
// block into the brush and the middle button resets a cell; the other tools
// work on one layer, the left button's the foreground, the right button's the
// background, and only on cells of the level.

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

FieldEdit PressWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                        const FieldPointer& pointer, const TileCounts& tileCounts);
FieldEdit MoveWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                       const FieldPointer& pointer);
FieldEdit ReleaseWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer);

}  // namespace vorin
