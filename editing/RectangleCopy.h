#pragma once
// The Ctrl-drag rectangle that copies foreground cells into the brush.

#include <cstdint>

#include "core/EditorState.h"
#include "editing/PlayField.h"

namespace vorin::editing {

// A pointer coordinate as a 16-bit corner value: rounded half to even, and
// saturated to -32768..32767 for positions of drags far outside the play field.
std::int16_t CornerFromTwips(float v);

// A press with Ctrl and the left or right button: both corners at the pointer,
// the brush cleared, Timer1 on.
void StartSelection(EditorState& st, PlayField& field, float x, float y);
// A Ctrl move while selecting: the free corner follows the pointer.
void UpdateSelection(EditorState& st, float x, float y);
// Copies the editable foreground cells under the stored rectangle into the
// brush, the rectangle's first cell at offset (0, 0). Positions the copy does
// not reach keep their values.
void CopySelectionIntoBrush(EditorState& st, const PlayField& field);

}  // namespace vorin::editing
