#pragma once
// Painting the tile palette and the piece palette.

#include <QImage>
#include <cstdint>

#include "graphics/Graphics.h"

namespace vorin::graphics {

// Pictures 0..TileCount(set) of the set, ten to a row; the box is not cleared first.
void draw_TilePalette(const Graphics& gfx, QImage& tiles, std::uint8_t set);
// Pictures 0..61 of the set, twenty to a row.
void draw_ObjectPalette(const Graphics& gfx, QImage& objects, std::uint8_t set);

}  // namespace vorin::graphics
