#pragma once
// The Ctrl-drag rectangle that copies foreground cells into the brush: its
// start and update (reached from a press and a move) and the release. The
// rectangle is kept as the view cells of its two corners; its outline, which
// follows the raw pointer, is the play-field view's.

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// A press with Ctrl and the left or right button: both corners at the pointer,
// the brush cleared, Timer1 on.
FieldEdit StartSelection(EditingTools& tools, ViewCell corner);
// A Ctrl move while selecting: the free corner follows the pointer.
FieldEdit UpdateSelection(EditingTools& tools, ViewCell corner);
// Copies the editable foreground cells under the stored rectangle, as the view
// shows them at this scroll offset, into the brush, the rectangle's first cell
// at offset (0, 0). Positions the copy does not reach keep their values.
void CopySelectionIntoBrush(const Level& level, EditingTools& tools, ScrollOffset scroll);

// Any release: the copy when Ctrl is held, then the selection ends.
FieldEdit ReleaseOnPlayField(const Level& level, EditingTools& tools, ScrollOffset scroll,
                             const FieldPointer& pointer);

}  // namespace vorin
