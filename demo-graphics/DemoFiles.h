#pragma once
// The demo art as the game's two graphics files, written by the formats'
// own graphics file writers.

#include <cstdint>
#include <vector>

#include "demo-graphics/SpriteArt.h"

namespace vorin::demo {

// main.vrnx.89y, variable "vrnx" in folder "main", one entry per set.
std::vector<std::uint8_t> EncodeMainFile(const std::vector<SpriteSet>& sets);
// backgraph.89y: the 62 pieces.
std::vector<std::uint8_t> EncodePieceFile(const SpriteSet& pieces);

}  // namespace vorin::demo
