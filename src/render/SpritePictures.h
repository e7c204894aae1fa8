#pragma once
// Turns the colour indices of the sprites into pictures, straight from the
// template's colour table: each picture is what Qt's BMP reader makes of the
// sprite's bitmap file, without the file.

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/pictures/BmpTemplate.h"
#include "render/Graphics.h"

namespace vorin {

// How Qt reads the pixels of a bitmap written from one template: the colour of
// every index (black past the table it reads, as Qt converts them) and the
// resolution it takes from the information header.
struct PictureColours {
    std::array<QRgb, kMaxColourEntries> colours{};
    std::int32_t dotsPerMeterX = 0;  // 0: Qt leaves its default
    std::int32_t dotsPerMeterY = 0;
};

// The colours of the template's bitmaps, or nothing when they would not read
// back as the sprite: a shape other than 16 x 16, 8 bits, uncompressed and
// bottom-up, or a header whose colour table or pixel data does not lie where
// the file has them. Every template the import takes has them.
std::optional<PictureColours> ColoursOfTemplate(const BmpTemplate& t);

// Picture 0 is the blank, every pixel index 255; picture n >= 1 shows sprite
// n - 1 of pixels, as 32-bit RGB. Pictures without a sprite slot are blank.
QImage SpritePicture(const PictureColours& c, const PixelBufferGrid& pixels, int picture);

// One set's colour indices as its conversion left them, and its last sprite.
struct ConvertedSet {
    std::uint8_t set;
    std::uint8_t last;
    PixelBufferGrid pixels;
};

// Builds Pictures(0, set) as the blank and Pictures(n, set) for n = 1..last+1
// from sprite n - 1 of each set. Whether each set's pictures were built: not
// when the template's pictures cannot be made, nor for a set that lies outside
// the table (last above 99, set above 10), which is left alone.
std::vector<bool> BuildSetPictures(Graphics& gfx, const BmpTemplate& t,
                                   std::span<const ConvertedSet> sets);
// Whether BuildSetPictures would build each set's pictures, with none built.
std::vector<bool> SetPicturesBuildable(const BmpTemplate& t, std::span<const ConvertedSet> sets);

}  // namespace vorin
