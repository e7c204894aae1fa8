#pragma once
// Drawing the level's two layers: the visible 32 x 24 cells of the play field,
// and any block of cells into any image at any pitch (the whole-level render
// uses the same painting).

#include <QImage>
#include <cstdint>

#include "model/FieldEdit.h"
#include "model/Level.h"
#include "render/Graphics.h"

namespace vorin {

// One pass of the drawing: the foreground as a copy; the pieces of cells with a
// code other than 0 ANDed over what is there; or every piece, code 0 too, as a copy.
enum class LayerPass { Foreground, BackgroundOverlay, BackgroundAlone };

// Level cells firstRow..lastRow x firstCol..lastCol, inclusive; parts outside
// the layers are not drawn.
struct CellBlock {
    int firstRow, lastRow, firstCol, lastCol;
};

// Cell (firstRow + i, firstCol + j) of a block goes to pixel (x + pitch * j, y + pitch * i).
struct CellPlacement {
    int x, y, pitch;
};

// Paints the block's cells with the pictures of the set (the foreground) or of
// the pieces, clipped to the target.
void DrawCells(const Level& level, const Graphics& gfx, QImage& target, std::uint8_t set,
               LayerPass pass, const CellBlock& cells, const CellPlacement& at);

// The play field's view from the scroll offset: min(lastRow, 23) + 1 rows and
// min(lastCol, 31) + 1 columns, each picture one pixel inside its grid cell;
// the foreground with the pictures of the level's tile set.
void DrawForeground(const Level& level, const Graphics& gfx, QImage& field, ScrollOffset from);
void DrawBackgroundOver(const Level& level, const Graphics& gfx, QImage& field, ScrollOffset from);
void DrawBackgroundAlone(const Level& level, const Graphics& gfx, QImage& field, ScrollOffset from);
// Fills the picture square of every view cell past the level's last row or column with one
// colour, so that nothing of an earlier, larger level stays on screen there; the grid stays.
void ClearOutsideLevel(const Level& level, QImage& field, QRgb colour);

}  // namespace vorin
