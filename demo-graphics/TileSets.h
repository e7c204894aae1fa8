#pragma once
// The demo tile sets and background pieces, and a little sample scene per set
// that the preview draws to show how the tiles fit together.

#include <string>
#include <utility>
#include <vector>

#include "demo-graphics/SpriteArt.h"

namespace vorin::demo {

// A few rows of cells: one character per cell, a blank is an empty cell. The
// legends name the tile (of the set) or the piece that each character stands for.
struct Scene {
    std::vector<std::string> tiles;
    std::vector<std::pair<char, std::string>> tileLegend;
    std::vector<std::string> pieces;
    std::vector<std::pair<char, std::string>> pieceLegend;
};

struct ThemedSet {
    SpriteSet tiles;
    Scene scene;
};

ThemedSet CanyonSet();
ThemedSet IslandSet();
ThemedSet ForestSet();
ThemedSet CloudSet();
ThemedSet SnowSet();
ThemedSet CastleSet();

// The six sets in the order the editor names them: Canyon, Island, Forest,
// Clouds, Snow, Castle.
std::vector<ThemedSet> AllTileSets();

inline constexpr int kPieceCount = 62;
SpriteSet BackgroundPieces();

}  // namespace vorin::demo
