#pragma once
// Reading the game's sprite files: pure functions of their bytes.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/Dimensions.h"
#include "formats/WordTransfer.h"

namespace vorin {

inline constexpr const char* kMainGraphicsFile = "main.vrnx.89y";
inline constexpr const char* kPieceFile = "backgraph.89y";
inline constexpr const char* kTemplateFile = "dass.bmp";

inline constexpr std::size_t kSpriteBytes = 64;  // 16 rows of two plane words
// The most of the main file that the import reads: the header, the data length,
// ten full tile sets, and the marker and count of an eleventh entry, which ends
// the list.
inline constexpr std::size_t kMaxMainGraphicsBytes =
    86 + 2 + kTileSetSlots * (2 + kMaxTilesPerSet * kSpriteBytes) + 2;
// The piece file is read from byte 0 for the 62 pieces; nothing after them.
inline constexpr std::size_t kPieceFileBytes = kPieceCount * kSpriteBytes;

struct TileSetSprites {
    std::uint8_t count = 0;  // 1..100
    SpritePlanes planeA{};   // [sprite][row], sprites 0..count-1 filled
    SpritePlanes planeB{};
};

struct MainGraphics {
    std::vector<TileSetSprites> sets;  // in file order: set indices 0, 1, 2, ...
    // Set when the list of tile sets ended on something the editor cannot hold
    // (a count of 0 or above 100, an eleventh entry); the sets before it stay.
    std::optional<QString> problem;
    bool truncated = false;  // the file ended before the bytes that were read
};

// The tile sets of "main.vrnx.89y": the 86-byte header, the data length, then
// entries (marker, count, 64 bytes per sprite, words big-endian) up to a 0
// marker. Missing bytes read as 0. Each word passes through the trace.
MainGraphics ParseMainGraphics(std::span<const std::uint8_t> bytes, ScratchTrace& trace);

struct PieceSprites {
    SpritePlanes planeA{};  // sprites 0..61
    SpritePlanes planeB{};
    bool truncated = false;  // fewer than 3968 bytes
};

// The 62 pieces of "backgraph.89y" from byte 0, words little-endian.
PieceSprites ParsePieces(std::span<const std::uint8_t> bytes);

}  // namespace vorin
