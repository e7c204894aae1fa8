#pragma once
// Connecting ground tiles drawn from one description of a material. Each tile
// is rendered from a mask of solid pixels around its cell (its neighbours
// included), so every edge, corner and slope knows where the air is and the
// surface bands run on across cell borders. Textures are functions of the
// position inside the cell, which makes equal materials tile seamlessly.

#include <functional>
#include <string_view>
#include <vector>

#include "demo-graphics/SpriteArt.h"

namespace vorin::demo {

struct TerrainStyle {
    // Shade deep inside the material at (x, y) of the cell.
    std::function<std::uint8_t(int x, int y)> fill;
    // Bands along the air: depth 0 is the solid pixel that touches the air.
    // A band may return white to carve bumps (cloud puffs, grass blades).
    int topDepth = 3;
    std::function<std::uint8_t(int x, int y, int depth)> top;
    int bottomDepth = 1;
    std::function<std::uint8_t(int x, int y, int depth)> bottom;
    int sideDepth = 1;
    std::function<std::uint8_t(int x, int y, int depth, bool left)> side;
    // Cut the single pixel at an outer corner.
    bool roundCorners = true;
};

// Solid at (x, y), in pixels relative to the cell's top-left; any position,
// the neighbouring cells included.
using TerrainMask = std::function<bool(int x, int y)>;

Sprite RenderTerrain(const TerrainStyle& style, const TerrainMask& solid);

enum TerrainParts : unsigned {
    kBlock = 1,          // fill, top, bottom, sides, the four outer corners
    kInnerCorners = 2,   // the four inner corners
    kSlopes = 4,         // 45-degree slopes up and down, with the cells under them
    kGentleSlopes = 8,   // half-steep slopes over two cells, with the cell under the low one
    kThinPlatform = 16,  // one cell high: left end, middle, right end, single block
    kColumn = 32,        // one cell wide: top, middle, bottom
};

// The tiles named prefix + " fill", " top", " top left", ... in a fixed order.
std::vector<Tile> TerrainTiles(const TerrainStyle& style, std::string_view prefix, unsigned parts);

}  // namespace vorin::demo
