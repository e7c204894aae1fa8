#pragma once
// The Ctrl-drag rectangle that copies foreground cells into the brush: its
// start and update (reached from a press and a move), the release, and the
// outline that Timer1 draws.

#include <cstdint>

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// A pointer coordinate as a 16-bit corner value: rounded half to even, and
// saturated to -32768..32767 for positions of drags far outside the play field.
std::int16_t CornerFromTwips(float v);

// A press with Ctrl and the left or right button: both corners at the pointer,
// the brush cleared, Timer1 on.
FieldEdit StartSelection(EditingTools& tools, TwipCorner corner);
// A Ctrl move while selecting: the free corner follows the pointer.
void UpdateSelection(EditingTools& tools, TwipCorner corner);
// Copies the editable foreground cells under the stored rectangle, as the view
// shows them at this scroll offset, into the brush, the rectangle's first cell
// at offset (0, 0). Positions the copy does not reach keep their values.
void CopySelectionIntoBrush(const Level& level, EditingTools& tools, ScrollOffset scroll);

// Any release: the copy when Ctrl is held, then the selection ends.
FieldEdit ReleaseOnPlayField(const Level& level, EditingTools& tools, ScrollOffset scroll,
                             const FieldPointer& pointer);
// What a Timer1 tick draws: the outline through the stored corners.
SelectionOutline SelectionOutlineOf(const EditingTools& tools);

}  // namespace vorin
