#pragma once
// What the mouse does on the play field: painting cells, the brush preview and
// drag painting, and the rectangle copy into the brush.

#include <cstdint>

#include "core/EditorState.h"
#include "core/platform/MouseArgs.h"
#include "editing/PlayField.h"

namespace vorin::editing {

// View cell of a play-field coordinate in twips: ceil(v / 255) - 1, worked
// out in 16-bit arithmetic. Coordinates beyond the 16-bit range are clamped.
std::int16_t CellFromTwips(float v);

std::int16_t LastViewRow(const EditorState& st);  // min(LastRow, 23)
std::int16_t LastViewCol(const EditorState& st);  // min(LastCol, 31)
bool IsEditable(const EditorState& st, int viewRow, int viewCol);

void Spielfeld_MouseDown(EditorState& st, PlayField& field, const MouseArgs& e);
void Spielfeld_MouseMove(EditorState& st, PlayField& field, const MouseArgs& e);
void Spielfeld_MouseUp(EditorState& st, PlayField& field, const MouseArgs& e);
// The Timer1 tick: the selection outline.
void Timer1_Timer(const EditorState& st, PlayField& field);

}  // namespace vorin::editing
