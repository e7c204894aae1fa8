#pragma once
// The bytes and names of the sprite bitmap files: the template's headers and
// colour entries, then 16 rows of 16 one-byte pixels, bottom row first.

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/pictures/BmpTemplate.h"
#include "model/Dimensions.h"

namespace vorin {

inline constexpr const char* kBlankFileName = "tiles.bmp";

// "tiles.bmp" for picture 0 (the blank), "tiles<set>Z<picture>.bmp" otherwise.
QString SpriteFileName(int set, int picture);

// The same name as the bytes of a file name, ending in a NUL: a start-up checks a thousand.
struct SpriteFileNameBytes {
    std::array<char, 40> bytes{};  // two ints, the letters and the NUL
    const char* c_str() const { return bytes.data(); }
};
SpriteFileNameBytes SpriteNativeName(int set, int picture);

// The part every file of a set copies from the template: BmpHeader, BmpInfo
// and the colour entries, built once per import.
std::vector<std::uint8_t> BitmapPrefix(const BmpTemplate& t);

// The blank picture: every pixel 255.
std::vector<std::uint8_t> BlankBitmap(std::span<const std::uint8_t> prefix);

// The bytes of a picture's file after the prefix: picture n >= 1 shows sprite n - 1, byte k
// of stored row o being pixels(15 - o, 15 - k, n - 1); the others are blank.
std::array<std::uint8_t, kSpritePixelBytes> SpritePixelRows(const PixelBufferGrid& pixels,
                                                            int picture);

// The prefix, then SpritePixelRows.
std::vector<std::uint8_t> SpriteBitmap(std::span<const std::uint8_t> prefix,
                                       const PixelBufferGrid& pixels, int picture);

}  // namespace vorin
