#pragma once
// The bytes and names of the sprite bitmap files: the template's headers and
// colour entries, then 16 rows of 16 one-byte pixels, bottom row first.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/pictures/BmpTemplate.h"
#include "model/Dimensions.h"

namespace vorin {

inline constexpr const char* kBlankFileName = "tiles.bmp";

// "tiles.bmp" for picture 0 (the blank), "tiles<set>Z<picture>.bmp" otherwise.
QString SpriteFileName(int set, int picture);

// The part every file of a set copies from the template: BmpHeader, BmpInfo
// and the colour entries, built once per import.
std::vector<std::uint8_t> BitmapPrefix(const BmpTemplate& t);

// The blank picture: every pixel 255.
std::vector<std::uint8_t> BlankBitmap(std::span<const std::uint8_t> prefix);

// Picture n >= 1 shows sprite n - 1: byte k of stored row o is
// pixels(15 - o, 15 - k, n - 1).
std::vector<std::uint8_t> SpriteBitmap(std::span<const std::uint8_t> prefix,
                                       const PixelBufferGrid& pixels, int picture);

}  // namespace vorin
