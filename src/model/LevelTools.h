#pragma once
// The level tools of the window: the bucket fill, the rectangle fill, the
// eraser and the pick from the level. Each takes level cells and returns the
// cells it changed; the window redraws the view itself afterwards, so no
// pictures come back.
//
// The `written` list of a tool holds every cell whose value it changed, once,
// with its value before and after; a cell that already held what the tool
// would store is not listed. The rectangle lists its cells row by row, left to
// right; the bucket fill row span by row span, in the order the fill reaches them.

#include "model/Dimensions.h"
#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// Bucket fill: the 4-connected region of level cells whose value in `layer` equals the value
// of `start`, bounded by the level's edge. Foreground: filled with the brush's pattern, tiled
// and anchored at `start` (brush position (0,0) lands on start; the pattern is the smallest
// block holding the brush's non-empty positions, repeated both ways; an empty position inside
// it leaves that cell alone), as Tiled's bucket does with a stamp. Background: filled with
// code selectedPiece - 1. Nothing when start lies outside the level or the brush is empty.
FieldEdit BucketFill(Level& level, const EditingTools& tools, LevelLayer layer, LevelCell start);
// Shape fill: every level cell of the rectangle with corners a and b (any order), clipped to
// the level; foreground with the brush's pattern anchored at the rectangle's top-left cell,
// background with selectedPiece - 1.
FieldEdit FillRectangle(Level& level, const EditingTools& tools, LevelLayer layer, LevelCell a,
                        LevelCell b);
// Eraser of one layer: the cell's value in that layer becomes 0 (the other layer untouched).
// Nothing outside the level.
FieldEdit EraseCell(Level& level, LevelLayer layer, LevelCell cell);
// Picking from the level, as the palettes pick: the foreground picks the cell's tile (the
// one-cell brush, selectedTile set) when it is at most tileCounts[level.tileSet], as PickTile
// refuses an index past the set; the background picks piece picture code + 1 when that is at
// most tileCounts[kPieceSet], so never picture 0, and as PickPiece a selected picture 0 becomes
// 1 even when the pick is refused. Says whether anything was picked. Nothing outside the level.
bool PickFromLevel(EditingTools& tools, const Level& level, const TileCounts& tileCounts,
                   LevelLayer layer, LevelCell cell);

}  // namespace vorin
