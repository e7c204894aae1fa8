#include "formats/pictures/BmpTemplate.h"

#include <algorithm>

#include "formats/pictures/SpriteConvert.h"

namespace vorin {

namespace {

constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

std::uint32_t U32(ByteReader& in) {
    return static_cast<std::uint32_t>(in.le32());
}
std::uint16_t U16(ByteReader& in) {
    return static_cast<std::uint16_t>(in.le16());
}

BmpTemplate MakeBuiltInTemplate() {
    BmpTemplate t;
    t.header.type = {'B', 'M'};
    t.header.pixelDataOffset =
        static_cast<std::uint32_t>(kBmpHeadersSize + kBmpColourSize * kMaxColourEntries);
    t.header.fileSize = t.header.pixelDataOffset + static_cast<std::uint32_t>(kSpritePixelBytes);
    t.info.headerSize = kBmpInfoSize;
    t.info.width = 16;
    t.info.height = 16;
    t.info.planes = 1;
    t.info.bitCount = 8;
    t.info.compression = kUncompressed;
    t.info.imageSize = kSpritePixelBytes;
    t.info.xPixelsPerMeter = 2835;  // 72 dpi
    t.info.yPixelsPerMeter = 2835;
    t.info.coloursUsed = kMaxColourEntries;
    // A grey ramp, with the two middle shades of the calculator set apart
    // from white and black so that they read clearly on screen.
    t.colours.resize(kMaxColourEntries);
    for (int i = 0; i < kMaxColourEntries; ++i) {
        std::uint8_t v = static_cast<std::uint8_t>(i);
        if (i == 91) v = 0x55;
        if (i == 247) v = 0xAA;
        t.colours[static_cast<std::size_t>(i)] = BmpColour{v, v, v, 0};
    }
    return t;
}

}  // namespace

BmpHeader ReadBmpHeader(ByteReader& in) {
    BmpHeader h;
    h.type[0] = static_cast<char>(in.u8());
    h.type[1] = static_cast<char>(in.u8());
    h.fileSize = U32(in);
    h.reserved1 = U16(in);
    h.reserved2 = U16(in);
    h.pixelDataOffset = U32(in);
    return h;
}

void WriteBmpHeader(ByteWriter& out, const BmpHeader& h) {
    out.u8(static_cast<std::uint8_t>(h.type[0]));
    out.u8(static_cast<std::uint8_t>(h.type[1]));
    out.le32(static_cast<std::int32_t>(h.fileSize));
    out.le16(static_cast<std::int16_t>(h.reserved1));
    out.le16(static_cast<std::int16_t>(h.reserved2));
    out.le32(static_cast<std::int32_t>(h.pixelDataOffset));
}

BmpInfo ReadBmpInfo(ByteReader& in) {
    BmpInfo i;
    i.headerSize = U32(in);
    i.width = in.le32();
    i.height = in.le32();
    i.planes = U16(in);
    i.bitCount = U16(in);
    i.compression = U32(in);
    i.imageSize = U32(in);
    i.xPixelsPerMeter = in.le32();
    i.yPixelsPerMeter = in.le32();
    i.coloursUsed = U32(in);
    i.coloursImportant = U32(in);
    return i;
}

void WriteBmpInfo(ByteWriter& out, const BmpInfo& i) {
    out.le32(static_cast<std::int32_t>(i.headerSize));
    out.le32(i.width);
    out.le32(i.height);
    out.le16(static_cast<std::int16_t>(i.planes));
    out.le16(static_cast<std::int16_t>(i.bitCount));
    out.le32(static_cast<std::int32_t>(i.compression));
    out.le32(static_cast<std::int32_t>(i.imageSize));
    out.le32(i.xPixelsPerMeter);
    out.le32(i.yPixelsPerMeter);
    out.le32(static_cast<std::int32_t>(i.coloursUsed));
    out.le32(static_cast<std::int32_t>(i.coloursImportant));
}

int ColourEntryCount(std::uint32_t pixelDataOffset) {
    const std::int64_t d = static_cast<std::int64_t>(pixelDataOffset) - kBmpHeadersSize;
    if (d <= 0) return 0;
    std::int64_t c = d / 4;
    const std::int64_t rest = d % 4;
    if (rest > 2 || (rest == 2 && c % 2 != 0)) ++c;
    return static_cast<int>(std::min<std::int64_t>(c, kMaxColourEntries));
}

BmpTemplate ReadBmpTemplate(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    BmpTemplate t;
    t.header = ReadBmpHeader(in);
    t.info = ReadBmpInfo(in);
    t.colours.resize(static_cast<std::size_t>(ColourEntryCount(t.header.pixelDataOffset)));
    for (auto& c : t.colours) c = BmpColour{in.u8(), in.u8(), in.u8(), in.u8()};
    return t;
}

std::optional<QString> TemplateProblem(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBmpHeadersSize)
        return QStringLiteral("it is only %1 bytes long, too short for a bitmap").arg(bytes.size());
    ByteReader in(bytes);
    const BmpHeader h = ReadBmpHeader(in);
    const BmpInfo info = ReadBmpInfo(in);
    if (h.type[0] != 'B' || h.type[1] != 'M') return QStringLiteral("it is not a BMP file");
    if (info.headerSize != kBmpInfoSize)
        return QStringLiteral(
                   "its information header has %1 bytes instead of 40, so the colour "
                   "table does not follow right behind the headers")
            .arg(info.headerSize);
    if (info.height < 0) return QStringLiteral("it is stored top-down, not bottom-up");
    if (info.width != 16 || info.height != 16)
        return QStringLiteral("it is %1 × %2 pixels, not 16 × 16").arg(info.width).arg(info.height);
    if (info.planes != 1) return QStringLiteral("it has %1 colour planes, not 1").arg(info.planes);
    if (info.bitCount != 8)
        return QStringLiteral("it has %1 bits per pixel, not 8").arg(info.bitCount);
    if (info.compression != kUncompressed) return QStringLiteral("it is compressed");
    const int entries = ColourEntryCount(h.pixelDataOffset);
    if (h.pixelDataOffset != kBmpHeadersSize + kBmpColourSize * static_cast<std::size_t>(entries))
        return QStringLiteral("its pixel data does not start right behind its colour table");
    const std::uint32_t used = info.coloursUsed == 0 ? kMaxColourEntries : info.coloursUsed;
    if (used > static_cast<std::uint32_t>(entries))
        return QStringLiteral("its colour table has %1 entries, but its header says %2")
            .arg(entries)
            .arg(used);
    // The sprites use the indices 0, 91, 247 and 255; a shorter table shows the ones past
    // its end black, the blank pictures too.
    if (used <= kIndexNeither)
        return QStringLiteral(
                   "its colour table has %1 entries, but the sprites use the colour indices "
                   "0, %2, %3 and %4")
            .arg(used)
            .arg(kIndexBOnly)
            .arg(kIndexAOnly)
            .arg(kIndexNeither);
    if (bytes.size() < h.pixelDataOffset) return QStringLiteral("it ends inside its colour table");
    return std::nullopt;
}

const BmpTemplate& BuiltInTemplate() {
    static const BmpTemplate t = MakeBuiltInTemplate();
    return t;
}

}  // namespace vorin
