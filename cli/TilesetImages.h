#pragma once
// The pictures of the tilesets of a level's Tiled map, laid out as formats/tiled/TmxMap.h has
// them: the level's tile set as the editor's tile palette shows it, the pieces, and the
// unknown marker for the values past them.

#include <QImage>
#include <cstdint>

#include "render/Graphics.h"

namespace vorin::cli {

// The tiles of the foreground tileset with these graphics: the pictures 0..count that the
// editor's tile palette shows of the set (the blank and the set's tiles); 1 for a set the
// graphics lack, whose palette shows picture 0 alone.
int ForegroundTileCount(const Graphics& gfx, std::uint8_t tileSet);
// Tile v is the picture a foreground value v shows with the tile set: a tile, or the blank
// picture for 0. The rest of the last row holds the marker, as those values show it.
QImage ForegroundTilesetImage(const Graphics& gfx, std::uint8_t tileSet);
// Tile v is the picture a background code v shows: piece v (picture v + 1 of the pieces), or
// the marker where the graphics lack it. The template's white (index 255) is transparent, so
// that a piece over a tile leaves the tile visible around it, as the editor's AND does; the
// foreground's white stays opaque, as the blank tile is white in the editor.
QImage PiecesTilesetImage(const Graphics& gfx);
// The unknown marker in every tile, one for each value.
QImage MarkerTilesetImage();

}  // namespace vorin::cli
