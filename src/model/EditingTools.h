#pragma once
// The state of the editing tools: the brush, the tile and piece last picked,
// and the Ctrl-drag selection rectangle.

#include <cstdint>

#include "model/Dimensions.h"

namespace vorin {

struct EditingTools {
    BrushGrid brush{};  // -1 (any negative value) is an empty position
    std::int16_t selectedTile = 0;
    std::int16_t selectedPiece = 0;  // picture number in the piece set, 1..62
    bool selecting = false;          // while a selection rectangle is dragged
    std::int16_t selStartX = 0;      // twips, rounded
    std::int16_t selStartY = 0;
    std::int16_t selEndX = 0;
    std::int16_t selEndY = 0;

    friend bool operator==(const EditingTools&, const EditingTools&) = default;
};

// Fills every brush position with -1.
inline void ClearBrush(BrushGrid& brush) {
    for (auto& row : brush) row.fill(-1);
}

}  // namespace vorin
