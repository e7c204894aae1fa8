#include "formats/GraphicsFiles.h"

#include "formats/Ti89Header.h"

namespace vorin {

namespace {

constexpr int kMaxEntries = 100;  // the list ends after its hundredth entry at the latest

}  // namespace

MainGraphics ParseMainGraphics(std::span<const std::uint8_t> bytes,
                               ScratchTrace& trace) {
    MainGraphics out;
    ByteReader in(bytes);
    ReadHeader(in);
    in.u8();  // DataLength, two single bytes, not used
    in.u8();
    for (int e = 1; e <= kMaxEntries; ++e) {
        // A file that stops where the next marker would stand simply ends the list.
        if (in.remaining() == 0) break;
        const std::uint8_t marker = in.u8();
        // A marker with no count behind it: the missing count reads as 0, and the entry is
        // refused as any count of 0 is; the sets before it are whole.
        const bool countMissing = in.remaining() == 0;
        const std::uint8_t count = countMissing ? 0 : in.u8();
        if (marker == 0) break;
        if (out.sets.size() == static_cast<std::size_t>(kTileSetSlots)) {
            out.problem = QStringLiteral(
                              "%1 holds more than %2 tile sets, the most the editor has room "
                              "for: the sets after the tenth were not read.")
                              .arg(QLatin1String(kMainGraphicsFile))
                              .arg(kTileSetSlots);
            break;
        }
        if (count == 0 || count > kMaxTilesPerSet) {
            out.problem = QStringLiteral(
                              "%1: tile set %2 says it holds %3 tiles, but a set holds 1 to "
                              "%4: tile set %2 and the sets after it have no pictures.")
                              .arg(QLatin1String(kMainGraphicsFile))
                              .arg(e - 1)
                              .arg(count)
                              .arg(kMaxTilesPerSet);
            break;
        }
        TileSetSprites set;
        set.count = count;
        for (int n = 0; n < count; ++n) {
            for (int r = 0; r < kSpriteSize; ++r) {
                set.planeA[n][r] = ReadWordBE(in, trace);
                set.planeB[n][r] = ReadWordBE(in, trace);
            }
        }
        out.sets.push_back(set);
    }
    out.truncated = in.overrun();
    return out;
}

PieceSprites ParsePieces(std::span<const std::uint8_t> bytes) {
    PieceSprites out;
    ByteReader in(bytes);
    for (int n = 0; n < kPieceCount; ++n) {
        for (int r = 0; r < kSpriteSize; ++r) {
            out.planeA[n][r] = in.le16();
            out.planeB[n][r] = in.le16();
        }
    }
    out.truncated = in.overrun();
    return out;
}

}  // namespace vorin
