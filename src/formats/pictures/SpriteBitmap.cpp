#include "formats/pictures/SpriteBitmap.h"

#include <QStringBuilder>
#include <algorithm>

namespace vorin {

QString SpriteFileName(int set, int picture) {
    if (picture == 0) return QString::fromLatin1(kBlankFileName);
    // Made without QString::arg, which would spend more on the 1,084 names of a start-up
    // than the pictures' colours take.
    return QLatin1String("tiles") % QString::number(set) % QLatin1Char('Z') %
           QString::number(picture) % QLatin1String(".bmp");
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
    std::vector<std::uint8_t> bytes(prefix.size() + kSpritePixelBytes, 255);
    std::copy(prefix.begin(), prefix.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> SpriteBitmap(std::span<const std::uint8_t> prefix,
                                       const PixelBufferGrid& pixels, int picture) {
    std::vector<std::uint8_t> bytes(prefix.size() + kSpritePixelBytes);
    std::copy(prefix.begin(), prefix.end(), bytes.begin());
    // Pictures without a sprite slot (0, or past the buffer) stay blank.
    if (picture < 1 || picture > kMaxSprites) {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(prefix.size()), bytes.end(), 255);
        return bytes;
    }
    const int s = picture - 1;
    std::uint8_t* p = bytes.data() + prefix.size();
    for (int o = 0; o < kSpriteSize; ++o)
        for (int k = 0; k < kSpriteSize; ++k) *p++ = pixels[15 - o][15 - k][s];
    return bytes;
}

}  // namespace vorin
