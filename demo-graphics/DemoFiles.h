#pragma once
// The bytes of the two graphics files the editor reads at start-up.

#include <cstdint>
#include <vector>

#include "demo-graphics/SpriteArt.h"

namespace vorin::demo {

inline constexpr const char* kMainFileName = "main.vrnx.89y";
inline constexpr const char* kPieceFileName = "backgraph.89y";
inline constexpr std::uint8_t kSetMarker = 1;

// A TI-89 variable file: header, big-endian data length, one entry per set
// (marker, count, sprites as big-endian words), a zero marker, the checksum.
std::vector<std::uint8_t> EncodeMainFile(const std::vector<SpriteSet>& sets);
// 62 sprites as little-endian words, nothing else.
std::vector<std::uint8_t> EncodePieceFile(const SpriteSet& pieces);

}  // namespace vorin::demo
