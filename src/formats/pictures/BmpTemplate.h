#pragma once
// The template bitmap whose headers and colour table every sprite bitmap
// copies: "dass.bmp" when the working folder has a usable one, otherwise a
// built-in 16 x 16, 8-bit one.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/ti89/ByteCursor.h"

namespace vorin {

inline constexpr std::size_t kBmpHeaderSize = 14;
inline constexpr std::size_t kBmpInfoSize = 40;
inline constexpr std::size_t kBmpHeadersSize = kBmpHeaderSize + kBmpInfoSize;  // 54
inline constexpr std::size_t kBmpColourSize = 4;
inline constexpr int kMaxColourEntries = 256;  // all an 8-bit bitmap can index
inline constexpr std::size_t kSpritePixelBytes = 256;
// The most of a template that a sprite bitmap copies: headers, a full colour
// table and the pixel data behind it.
inline constexpr std::size_t kMaxTemplateBytes =
    kBmpHeadersSize + kBmpColourSize * kMaxColourEntries + kSpritePixelBytes;

// The 14-byte file header, little-endian. Only the pixel-data offset is interpreted.
struct BmpHeader {
    std::array<char, 2> type{};
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelDataOffset = 0;
};

// The 40-byte information header; copied unchanged into every sprite bitmap.
struct BmpInfo {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: stored bottom-up
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMeter = 0;
    std::int32_t yPixelsPerMeter = 0;
    std::uint32_t coloursUsed = 0;  // 0: all 2^BitCount
    std::uint32_t coloursImportant = 0;
};

struct BmpColour {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

struct BmpTemplate {
    BmpHeader header;
    BmpInfo info;
    std::vector<BmpColour> colours;  // the entries every sprite bitmap copies
};

BmpHeader ReadBmpHeader(ByteReader& in);
void WriteBmpHeader(ByteWriter& out, const BmpHeader& h);
BmpInfo ReadBmpInfo(ByteReader& in);
void WriteBmpInfo(ByteWriter& out, const BmpInfo& info);

// The number of colour entries a sprite bitmap copies: (offset - 54) / 4,
// rounded to the nearest integer with a half to the even neighbour; 0 when
// that is not positive, and never more than 256.
int ColourEntryCount(std::uint32_t pixelDataOffset);

// The headers and colour entries as they stand, without any check; bytes past
// the end read as 0.
BmpTemplate ReadBmpTemplate(std::span<const std::uint8_t> bytes);

// Why these bytes are not a template that gives correct sprite bitmaps (a BMP,
// 40-byte information header, 16 x 16, 8 bits per pixel, uncompressed,
// bottom-up, colour table right behind the headers and pixel data right behind
// it); nothing when they are. The reason reads as "it is ...".
std::optional<QString> TemplateProblem(std::span<const std::uint8_t> bytes);

// 16 x 16, 8 bits per pixel, 256 grey entries with index 0 black, 91 dark
// grey, 247 light grey and 255 white: sprite bitmaps of 1334 bytes.
const BmpTemplate& BuiltInTemplate();

}  // namespace vorin
