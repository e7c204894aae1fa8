#pragma once
// The game's two sprite files, read and written side by side: pure functions
// of their bytes.

#include <QString>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/ti89/WordTransfer.h"
#include "model/Dimensions.h"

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
    // The last big-endian word read (of missing bytes: 0), which the editor leaves as a
    // trace of its import; nothing when no sprite was read.
    std::optional<std::int16_t> lastWordRead;
};

// The tile sets of "main.vrnx.89y": the 86-byte header, the data length, then
// entries (marker, count, 64 bytes per sprite, words big-endian) up to a 0
// marker. Missing bytes read as 0.
MainGraphics ParseMainGraphics(std::span<const std::uint8_t> bytes);

struct PieceSprites {
    SpritePlanes planeA{};  // sprites 0..61
    SpritePlanes planeB{};
    bool truncated = false;  // fewer than 3968 bytes
};

// The 62 pieces of "backgraph.89y" from byte 0, words little-endian.
PieceSprites ParsePieces(std::span<const std::uint8_t> bytes);

// Which of the pieces that stand for "nothing here" (sprite 0, the empty code's, and
// sprite 1, what the middle button leaves) hold a pixel other than white.
std::vector<int> DrawnEmptyPieces(const PieceSprites& pieces);

inline constexpr std::uint8_t kSetMarker = 1;  // what a writer puts before each set
// The calculator keeps a variable in one heap block, its length word and its data, and
// AMS allocates at most 65,532 bytes a block (TI-89 / TI-92 Plus Developer Guide,
// section 13.1). Ten full sets take 64,022 bytes.
inline constexpr std::size_t kMaxMainGraphicsData = 65'532 - 2;

// The header fields of the main file that the import does not read.
struct MainGraphicsNames {
    std::string folder = "main";  // the calculator's folder and variable name
    std::string varName = "vrnx";
    std::string comment;
};

// The bytes of "main.vrnx.89y" for the sets: a TI-89 variable with its size
// fields, one entry per set, a closing 0 marker and count, and the standard
// checksum. Refuses a set of 0 or more than 100 sprites, more than ten sets, and
// more data than the data length word can count.
std::expected<std::vector<std::uint8_t>, QString> EncodeMainGraphics(
    std::span<const TileSetSprites> sets, const MainGraphicsNames& names = {});

// The bytes of "backgraph.89y": 62 sprites as little-endian words, nothing else.
std::vector<std::uint8_t> EncodePieces(const PieceSprites& pieces);

}  // namespace vorin
