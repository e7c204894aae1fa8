#pragma once
// Painting the tile palette and the piece palette.

#include <QImage>
#include <cstdint>

#include "render/Graphics.h"

namespace vorin {

// Pictures 0..tileCounts(set) of the set, ten to a row; the box is not cleared first.
void DrawTilePalette(const Graphics& gfx, QImage& tiles, std::uint8_t set);
// Pictures 0..61 of the set, twenty to a row.
void DrawPiecePalette(const Graphics& gfx, QImage& objects, std::uint8_t set);

}  // namespace vorin
