#pragma once
// The three painting actions of the play field and the brush preview, shared by
// presses and moves. Each returns what it stored and what to paint now.

#include <optional>

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// The level cell that a view cell shows at the given scroll offset. Nothing
// when that lies outside the layers, which the scroll ranges of the view never
// allow; it keeps a stray scroll value from writing past the layers.
std::optional<LevelCell> LevelCellAt(ScrollOffset scroll, ViewCell at);

// Left button: every non-empty brush position whose view cell is editable goes
// into the foreground, clicked cell at offset (0, 0). Paints nothing.
FieldEdit StampBrush(Level& level, const EditingTools& tools, ScrollOffset scroll, ViewCell at);
// Right button: selectedPiece - 1 into the background, and its picture painted.
FieldEdit PlacePiece(Level& level, const EditingTools& tools, ScrollOffset scroll, ViewCell at);
// Middle button: background 1, foreground 0, and the blank piece painted.
FieldEdit ResetCell(Level& level, ScrollOffset scroll, ViewCell at);
// The brush's pictures of the current tile set under the pointer; changes no cell.
FieldEdit PreviewBrush(const Level& level, const EditingTools& tools, ViewCell at);

}  // namespace vorin
