#pragma once
// The Ctrl-drag rectangle that copies foreground cells into the brush: its
// start and update (reached from a press and a move), the release, and the
// outline that Timer1 draws.

#include <cstdint>

#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/MouseArgs.h"
#include "model/PlayField.h"

namespace vorin {

// A pointer coordinate as a 16-bit corner value: rounded half to even, and
// saturated to -32768..32767 for positions of drags far outside the play field.
std::int16_t CornerFromTwips(float v);

// A press with Ctrl and the left or right button: both corners at the pointer,
// the brush cleared, Timer1 on.
void StartSelection(EditingTools& tools, PlayField& field, float x, float y);
// A Ctrl move while selecting: the free corner follows the pointer.
void UpdateSelection(EditingTools& tools, float x, float y);
// Copies the editable foreground cells under the stored rectangle into the
// brush, the rectangle's first cell at offset (0, 0). Positions the copy does
// not reach keep their values.
void CopySelectionIntoBrush(const Level& level, EditingTools& tools, const PlayField& field);

// Any release: the copy when Ctrl is held, then the selection ends.
void ReleaseOnPlayField(const Level& level, EditingTools& tools, PlayField& field,
                        const MouseArgs& e);
// The Timer1 tick: the selection outline.
void DrawSelectionOutline(const EditingTools& tools, PlayField& field);

}  // namespace vorin
