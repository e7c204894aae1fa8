#pragma once
// The state of the editing tools: the tool in hand, the brush, the tile and
// piece last picked, the Ctrl-drag selection rectangle and a shape being dragged.

#include <cstdint>
#include <optional>

#include "model/Dimensions.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// What the left and right buttons do on the play field. The brush is the
// stamp and the piece of the palettes; the others work on one layer each,
// the left button's the foreground and the right button's the background.
enum class Tool : std::uint8_t { Brush, BucketFill, ShapeFill, Eraser, Picker };

// A shape-fill rectangle while its button is held: the level cell it was
// pressed on and the layer it fills.
struct ShapeDrag {
    LevelCell from;
    LevelLayer layer = LevelLayer::Foreground;
    friend bool operator==(const ShapeDrag&, const ShapeDrag&) = default;
};

struct EditingTools {
    Tool tool = Tool::Brush;
    std::optional<ShapeDrag> shape;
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

// Whether the brush is the picked tile alone, as a palette pick makes it, and
// not a block copied with Ctrl.
inline bool IsPickedTileBrush(const EditingTools& tools) {
    if (tools.selectedTile < 0 || tools.brush[0][0] != tools.selectedTile) return false;
    for (int i = 0; i < kBrushDim; ++i)
        for (int j = 0; j < kBrushDim; ++j)
            if ((i != 0 || j != 0) && tools.brush[i][j] >= 0) return false;
    return true;
}

}  // namespace vorin
