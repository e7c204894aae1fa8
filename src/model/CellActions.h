#pragma once
// The three painting actions of the play field and the brush preview, shared by
// presses and moves. Rows and columns here are view cells.

#include <optional>

#include "model/EditingTools.h"
#include "model/Level.h"
#include "model/PlayField.h"

namespace vorin {

struct LevelCell {
    int row;
    int col;
};

// The level cell that view cell (viewRow, viewCol) shows, with the scroll
// values read now. Nothing when that lies outside the layers, which the scroll
// ranges of the view never allow; it keeps a stray scroll value from writing
// past the layers.
std::optional<LevelCell> LevelCellAt(const PlayField& field, int viewRow, int viewCol);

// Left button: every non-empty brush position whose view cell is editable goes
// into the foreground, clicked cell at offset (0, 0). Paints nothing.
void StampBrush(Level& level, const EditingTools& tools, const PlayField& field, int viewRow,
                int viewCol);
// Right button: selectedPiece - 1 into the background, and its picture painted.
void PlacePiece(Level& level, const EditingTools& tools, PlayField& field, int viewRow,
                int viewCol);
// Middle button: background 1, foreground 0, and the blank piece painted.
void ResetCell(Level& level, PlayField& field, int viewRow, int viewCol);
// The brush's pictures of the current tile set under the pointer; changes no cell.
void PreviewBrush(const Level& level, const EditingTools& tools, PlayField& field, int viewRow,
                  int viewCol);

}  // namespace vorin
