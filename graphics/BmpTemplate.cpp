#include "graphics/BmpTemplate.h"

#include <algorithm>

#include "graphics/SpriteConvert.h"

namespace vorin::graphics {

namespace {

constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

std::uint32_t U32(platform::ByteReader& in) {
    return static_cast<std::uint32_t>(in.le32());
}
std::uint16_t U16(platform::ByteReader& in) {
    return static_cast<std::uint16_t>(in.le16());
}

BmpTemplate MakeBuiltInTemplate() {
    BmpTemplate t;
    t.header.Type = {'B', 'M'};
    t.header.PixelDataOffset =
        static_cast<std::uint32_t>(kBmpHeadersSize + kBmpColourSize * kMaxColourEntries);
    t.header.FileSize = t.header.PixelDataOffset + static_cast<std::uint32_t>(kSpritePixelBytes);
    t.info.HeaderSize = kBmpInfoSize;
    t.info.Width = 16;
    t.info.Height = 16;
    t.info.Planes = 1;
    t.info.BitCount = 8;
    t.info.Compression = kUncompressed;
    t.info.ImageSize = kSpritePixelBytes;
    t.info.XPixelsPerMeter = 2835;  // 72 dpi
    t.info.YPixelsPerMeter = 2835;
    t.info.ColoursUsed = kMaxColourEntries;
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

BmpHeader ReadBmpHeader(platform::ByteReader& in) {
    BmpHeader h;
    h.Type[0] = static_cast<char>(in.u8());
    h.Type[1] = static_cast<char>(in.u8());
    h.FileSize = U32(in);
    h.Reserved1 = U16(in);
    h.Reserved2 = U16(in);
    h.PixelDataOffset = U32(in);
    return h;
}

void WriteBmpHeader(platform::ByteWriter& out, const BmpHeader& h) {
    out.u8(static_cast<std::uint8_t>(h.Type[0]));
    out.u8(static_cast<std::uint8_t>(h.Type[1]));
    out.le32(static_cast<std::int32_t>(h.FileSize));
    out.le16(static_cast<std::int16_t>(h.Reserved1));
    out.le16(static_cast<std::int16_t>(h.Reserved2));
    out.le32(static_cast<std::int32_t>(h.PixelDataOffset));
}

BmpInfo ReadBmpInfo(platform::ByteReader& in) {
    BmpInfo i;
    i.HeaderSize = U32(in);
    i.Width = in.le32();
    i.Height = in.le32();
    i.Planes = U16(in);
    i.BitCount = U16(in);
    i.Compression = U32(in);
    i.ImageSize = U32(in);
    i.XPixelsPerMeter = in.le32();
    i.YPixelsPerMeter = in.le32();
    i.ColoursUsed = U32(in);
    i.ColoursImportant = U32(in);
    return i;
}

void WriteBmpInfo(platform::ByteWriter& out, const BmpInfo& i) {
    out.le32(static_cast<std::int32_t>(i.HeaderSize));
    out.le32(i.Width);
    out.le32(i.Height);
    out.le16(static_cast<std::int16_t>(i.Planes));
    out.le16(static_cast<std::int16_t>(i.BitCount));
    out.le32(static_cast<std::int32_t>(i.Compression));
    out.le32(static_cast<std::int32_t>(i.ImageSize));
    out.le32(i.XPixelsPerMeter);
    out.le32(i.YPixelsPerMeter);
    out.le32(static_cast<std::int32_t>(i.ColoursUsed));
    out.le32(static_cast<std::int32_t>(i.ColoursImportant));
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
    platform::ByteReader in(bytes);
    BmpTemplate t;
    t.header = ReadBmpHeader(in);
    t.info = ReadBmpInfo(in);
    t.colours.resize(static_cast<std::size_t>(ColourEntryCount(t.header.PixelDataOffset)));
    for (auto& c : t.colours) c = BmpColour{in.u8(), in.u8(), in.u8(), in.u8()};
    return t;
}

std::optional<QString> TemplateProblem(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBmpHeadersSize)
        return QStringLiteral("it is only %1 bytes long, too short for a bitmap").arg(bytes.size());
    platform::ByteReader in(bytes);
    const BmpHeader h = ReadBmpHeader(in);
    const BmpInfo info = ReadBmpInfo(in);
    if (h.Type[0] != 'B' || h.Type[1] != 'M') return QStringLiteral("it is not a BMP file");
    if (info.HeaderSize != kBmpInfoSize)
        return QStringLiteral(
                   "its information header has %1 bytes instead of 40, so the colour "
                   "table does not follow right behind the headers")
            .arg(info.HeaderSize);
    if (info.Height < 0) return QStringLiteral("it is stored top-down, not bottom-up");
    if (info.Width != 16 || info.Height != 16)
        return QStringLiteral("it is %1 × %2 pixels, not 16 × 16").arg(info.Width).arg(info.Height);
    if (info.Planes != 1) return QStringLiteral("it has %1 colour planes, not 1").arg(info.Planes);
    if (info.BitCount != 8)
        return QStringLiteral("it has %1 bits per pixel, not 8").arg(info.BitCount);
    if (info.Compression != kUncompressed) return QStringLiteral("it is compressed");
    const int entries = ColourEntryCount(h.PixelDataOffset);
    if (h.PixelDataOffset != kBmpHeadersSize + kBmpColourSize * static_cast<std::size_t>(entries))
        return QStringLiteral("its pixel data does not start right behind its colour table");
    const std::uint32_t used = info.ColoursUsed == 0 ? kMaxColourEntries : info.ColoursUsed;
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
    if (bytes.size() < h.PixelDataOffset) return QStringLiteral("it ends inside its colour table");
    return std::nullopt;
}

const BmpTemplate& BuiltInTemplate() {
    static const BmpTemplate t = MakeBuiltInTemplate();
    return t;
}

}  // namespace vorin::graphics
