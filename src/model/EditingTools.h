#pragma once
// The state of the editing tools: the brush, the tile and piece last picked,
// and the Ctrl-drag selection rectangle.

#include <cstdint>

#include "model/Dimensions.h"
#include "model/FieldEdit.h"

namespace vorin {

struct EditingTools {
    BrushGrid brush{};  // -1 (any negative value) is an empty position
    std::int16_t selectedTile = 0;
    std::int16_t selectedPiece = 0;  // picture number in the piece set, 1..62
    bool selecting = false;          // while a selection rectangle is dragged
    // The view cells of the rectangle's press corner and free corner. Before any
    // selection both lie at (-1, -1), the cell of the view's top-left pixel.
    ViewCell selectionStart{-1, -1};
    ViewCell selectionEnd{-1, -1};

    friend bool operator==(const EditingTools&, const EditingTools&) = default;
};

// Fills every brush position with -1.
inline void ClearBrush(BrushGrid& brush) {
    for (auto& row : brush) row.fill(-1);
}

}  // namespace vorin
