/*
 * Builds sprite bitmap files in memory: their names, the header bytes that the files share, and
 * the pixels. BitmapPrefix serialises the template once, and BlankBitmap and SpriteBitmap then put
 * that prefix in front of the pixel bytes. Nothing here touches the disk or keeps state between
 * calls.
 */
#include "formats/pictures/SpriteBitmap.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vorin {

QString SpriteFileName(int set, int picture) {
    return QString::fromLatin1(SpriteNativeName(set, picture).c_str());
}

SpriteFileNameBytes SpriteNativeName(int set, int picture) {
    SpriteFileNameBytes name;
    char* const first = name.bytes.data();
    // The value-initialised array holds the NUL.
    char* const last = first + name.bytes.size() - 1;
    if (picture == 0) {
        std::memcpy(first, kBlankFileName, std::strlen(kBlankFileName));
        return name;
    }
    char* p = std::copy_n("tiles", 5, first);
    // to_chars writes no NUL and returns the end of the digits, where the next piece starts. Set 3
    // and picture 12 give tiles3Z12.bmp; two ints of 11 characters need 33 of the 40 bytes with
    // the NUL.
    p = std::to_chars(p, last, set).ptr;
    *p++ = 'Z';
    p = std::to_chars(p, last, picture).ptr;
    std::copy_n(".bmp", 4, p);
    return name;
}

std::vector<std::uint8_t> BitmapPrefix(const BmpTemplate& t) {
    ByteWriter out;
    out.reserve(kBmpHeadersSize + kBmpColourSize * t.colours.size());
    WriteBmpHeader(out, t.header);
    WriteBmpInfo(out, t.info);
    for (const BmpColour& c : t.colours) {
        out.u8(c.blue);
        out.u8(c.green);
        out.u8(c.red);
        out.u8(c.reserved);
    }
    return out.take();
}

std::vector<std::uint8_t> BlankBitmap(std::span<const std::uint8_t> prefix) {
    // Filling everything with 255 leaves the pixels white once the prefix has overwritten the
    // front.
    std::vector<std::uint8_t> bytes(prefix.size() + kSpritePixelBytes, 255);
    std::copy(prefix.begin(), prefix.end(), bytes.begin());
    return bytes;
}

std::array<std::uint8_t, kSpritePixelBytes> SpritePixelRows(const PixelBufferGrid& pixels,
                                                            int picture) {
    std::array<std::uint8_t, kSpritePixelBytes> rows;
    // Pictures without a sprite slot (0, or past the buffer) stay blank.
    if (picture < 1 || picture > kMaxSprites) {
        rows.fill(255);
        return rows;
    }
    constexpr auto kSide = static_cast<std::size_t>(kSpriteSize);
    const auto s = static_cast<std::size_t>(picture - 1);
    std::uint8_t* p = rows.data();
    for (std::size_t o = 0; o < kSide; ++o) {
        // Both indices run backwards. ConvertSprites stores the leftmost pixel under index 15, so
        // counting down writes a row from left to right: stored byte 0 is pixels[15][15][s], the
        // bottom-left pixel.
        const auto& row = pixels[kSide - 1 - o];
        // Unrolled, a byte costs a load and a store: a start-up gathers a thousand sprites.
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kSide; ++k) *p++ = row[kSide - 1 - k][s];
    }
    return rows;
}

std::vector<std::uint8_t> SpriteBitmap(std::span<const std::uint8_t> prefix,
                                       const PixelBufferGrid& pixels, int picture) {
    std::vector<std::uint8_t> bytes(prefix.begin(), prefix.end());
    const auto rows = SpritePixelRows(pixels, picture);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

}  // namespace vorin
