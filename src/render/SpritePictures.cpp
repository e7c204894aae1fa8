#include "render/SpritePictures.h"

#include "formats/pictures/SpriteConvert.h"

namespace vorin {

namespace {

constexpr QRgb kPastTable = 0xFF000000;  // Qt's colour for an index past the table, in RGB32

// The number of entries Qt's reader takes as the colour table of an 8-bit bitmap.
std::uint32_t ColoursRead(const BmpInfo& info) {
    return info.coloursUsed == 0 ? kMaxColourEntries : info.coloursUsed;
}

bool HasSpriteShape(const BmpTemplate& t) {
    return t.header.type[0] == 'B' && t.header.type[1] == 'M' &&
           t.info.headerSize == kBmpInfoSize && t.info.width == kSpriteSize &&
           t.info.height == kSpriteSize && t.info.planes == 1 && t.info.bitCount == 8 &&
           t.info.compression == 0;
}

// A set past the table's sets, or with more sprites than it has pictures, is left alone.
bool InPictureTable(const ConvertedSet& s) {
    return s.last + 1 < kMaxPictures && s.set < kPictureSets;
}

}  // namespace

std::optional<PictureColours> ColoursOfTemplate(const BmpTemplate& t) {
    if (!HasSpriteShape(t)) return std::nullopt;
    // Qt reads its table right behind the headers and then the pixels from the header's
    // offset, or from the end of the table when the offset lies before it.
    const std::uint32_t read = ColoursRead(t.info);
    const std::size_t copied = t.colours.size();
    if (read > copied) return std::nullopt;
    const std::size_t tableEnd = kBmpHeadersSize + kBmpColourSize * read;
    const std::size_t pixelsAt = std::max<std::size_t>(t.header.pixelDataOffset, tableEnd);
    if (pixelsAt != kBmpHeadersSize + kBmpColourSize * copied) return std::nullopt;

    PictureColours c;
    c.colours.fill(kPastTable);
    for (std::size_t i = 0; i < read; ++i) {
        const BmpColour& e = t.colours[i];
        c.colours[i] = qRgb(e.red, e.green, e.blue);
    }
    c.dotsPerMeterX = t.info.xPixelsPerMeter;
    c.dotsPerMeterY = t.info.yPixelsPerMeter;
    return c;
}

QImage SpritePicture(const PictureColours& c, const PixelBufferGrid& pixels, int picture) {
    QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    // As Qt's reader: a resolution of 0 leaves the image's default.
    if (c.dotsPerMeterX != 0) image.setDotsPerMeterX(c.dotsPerMeterX);
    if (c.dotsPerMeterY != 0) image.setDotsPerMeterY(c.dotsPerMeterY);
    if (picture < 1 || picture > kMaxSprites) {
        image.fill(c.colours[kIndexNeither]);
        return image;
    }
    const auto s = static_cast<std::size_t>(picture - 1);
    for (int y = 0; y < kSpriteSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto& row = pixels[static_cast<std::size_t>(y)];
        // Bit 15 of a row is its leftmost pixel.
        for (int x = 0; x < kSpriteSize; ++x)
            line[x] = c.colours[row[static_cast<std::size_t>(15 - x)][s]];
    }
    return image;
}

std::vector<bool> BuildSetPictures(Graphics& gfx, const BmpTemplate& t,
                                   std::span<const ConvertedSet> sets) {
    const std::optional<PictureColours> colours = ColoursOfTemplate(t);
    std::vector<bool> built;
    built.reserve(sets.size());
    for (const ConvertedSet& s : sets) {
        if (!InPictureTable(s)) {
            built.push_back(false);
            continue;
        }
        for (int n = 0; n <= s.last + 1; ++n)
            gfx.pictures[static_cast<std::size_t>(n)][s.set] =
                colours ? SpritePicture(*colours, s.pixels, n) : QImage();
        built.push_back(colours.has_value());
    }
    return built;
}

std::vector<bool> SetPicturesBuildable(const BmpTemplate& t, std::span<const ConvertedSet> sets) {
    const bool colours = ColoursOfTemplate(t).has_value();
    std::vector<bool> buildable;
    buildable.reserve(sets.size());
    for (const ConvertedSet& s : sets) buildable.push_back(colours && InPictureTable(s));
    return buildable;
}

}  // namespace vorin
