#pragma once
// The pictures of the two tilesets of a level's Tiled map: tile v of each set
// stands for cell value v, 0 to 195, so that any level a file can hold has a
// tile for every cell.

#include <QImage>
#include <cstdint>

#include "render/Graphics.h"

namespace vorin::cli {

// Tile v is the picture a foreground value v shows with the tile set: a tile,
// the blank picture for 0, or the "unknown" marker where the set has none.
QImage ForegroundTilesetImage(const Graphics& gfx, std::uint8_t tileSet);
// Tile v is the picture a background value v shows: piece v, or the marker. The
// template's white (index 255) is transparent, so that a piece over a tile leaves the
// tile visible around it, as the editor's AND does; the foreground's white stays
// opaque, as the blank tile is white in the editor.
QImage PiecesTilesetImage(const Graphics& gfx);

}  // namespace vorin::cli
