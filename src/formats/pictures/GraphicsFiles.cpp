/*
 * Turns the bytes of the two sprite files into plane words and back. Both directions walk the data
 * in one order, sprite by sprite, row by row, plane A's word before plane B's, so a change to one
 * side has to be made to the other. Parsing does not fail: it keeps the sets read so far and
 * reports what went wrong in problem or truncated. Encoding the main file checks the counts and
 * the total size first, because the length word stands before the data it counts.
 */
#include "formats/pictures/GraphicsFiles.h"

#include <algorithm>
#include <cstring>

#include "formats/ti89/Ti89Header.h"

namespace vorin {

namespace {

constexpr int kMaxEntries = 100;  // the list ends after its hundredth entry at the latest

}  // namespace

MainGraphics ParseMainGraphics(std::span<const std::uint8_t> bytes) {
    MainGraphics out;
    ByteReader in(bytes);
    // Read only to move the cursor on to the data length; the fields are not kept.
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
        // Tested before the count, so that the closing pair 0, 0 ends the list quietly and is not
        // refused as a set of 0 tiles.
        if (marker == 0) break;
        if (out.sets.size() == static_cast<std::size_t>(kTileSetSlots)) {
            out.problem = QStringLiteral(
                              "%1 holds more than %2 tile sets, the most the editor has room "
                              "for: the sets after the tenth were not read.")
                              .arg(QLatin1String(kMainGraphicsFile))
                              .arg(kTileSetSlots);
            break;
        }
        // Entries count from 1 and sets from 0, so a bad third entry is reported as tile set 2.
        // Nothing after it can be read, since the count is what tells where the next marker
        // stands.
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
                set.planeA[n][r] = ReadWordBE(in);
                set.planeB[n][r] = ReadWordBE(in);
            }
        }
        // The count is at least 1 here, so the index is valid.
        out.lastWordRead = set.planeB[count - 1][kSpriteSize - 1];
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
            // The word 0x0180 is stored as 80 01 here, but as 01 80 in the main file.
            out.planeA[n][r] = in.le16();
            out.planeB[n][r] = in.le16();
        }
    }
    out.truncated = in.overrun();
    return out;
}

std::vector<int> DrawnEmptyPieces(const PieceSprites& pieces) {
    std::vector<int> drawn;
    for (const int n : {int{kEmptyPieceCode}, int{kResetPieceCode}})
        for (int r = 0; r < kSpriteSize; ++r)
            if (pieces.planeA[n][r] != 0 || pieces.planeB[n][r] != 0) {
                // One inked row is enough; leaving the row loop keeps a piece from being listed
                // twice.
                drawn.push_back(n);
                break;
            }
    return drawn;
}

std::expected<std::vector<std::uint8_t>, QString> EncodeMainGraphics(
    std::span<const TileSetSprites> sets, const MainGraphicsNames& names) {
    if (sets.size() > static_cast<std::size_t>(kTileSetSlots))
        return std::unexpected(QStringLiteral("%1 tile sets, and the editor reads at most %2")
                                   .arg(sets.size())
                                   .arg(kTileSetSlots));
    std::size_t dataLength = 2;  // the closing marker and its count byte
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (sets[s].count == 0 || sets[s].count > kMaxTilesPerSet)
            return std::unexpected(QStringLiteral("tile set %1 has %2 sprites, and a set holds "
                                                  "1 to %3")
                                       .arg(s)
                                       .arg(sets[s].count)
                                       .arg(kMaxTilesPerSet));
        // A set of 3 sprites adds 2 + 192 = 194 bytes; alone it makes 196 bytes of data and a file
        // of 86 + 2 + 196 + 2 = 286.
        dataLength += 2 + kSpriteBytes * sets[s].count;
    }
    if (dataLength > kMaxMainGraphicsData)
        return std::unexpected(QStringLiteral("the tile sets take %1 bytes, and the data of a "
                                              "TI-89 variable holds at most %2")
                                   .arg(dataLength)
                                   .arg(kMaxMainGraphicsData));
    const std::size_t fileSize = kTi89HeaderSize + 2 + dataLength + 2;

    Ti89Header header =
        MakeVariableHeader(names.varName, kLevelVarType, static_cast<std::int32_t>(fileSize));
    std::memcpy(header.folder.data(), names.folder.data(),
                std::min(names.folder.size(), header.folder.size()));
    std::memcpy(header.comment.data(), names.comment.data(),
                std::min(names.comment.size(), header.comment.size()));
    ByteWriter out;
    out.reserve(fileSize);
    WriteHeader(out, header);
    // Above 32,767 the cast turns negative but keeps the 16 bits: 64,022 is written as FA 16.
    WriteWordBE(out, static_cast<std::int16_t>(dataLength));
    for (const TileSetSprites& set : sets) {
        out.u8(kSetMarker);
        out.u8(set.count);
        for (int n = 0; n < set.count; ++n)
            for (int r = 0; r < kSpriteSize; ++r) {
                WriteWordBE(out, set.planeA[n][r]);
                WriteWordBE(out, set.planeB[n][r]);
            }
    }
    out.u8(0);
    out.u8(0);
    // The sum is taken from the bytes written so far, so the closing pair must already stand in
    // out. Unlike the length word, it goes out low byte first.
    out.le16(static_cast<std::int16_t>(VariableChecksum(VariableData(out.bytes()))));
    return out.take();
}

std::vector<std::uint8_t> EncodePieces(const PieceSprites& pieces) {
    ByteWriter out;
    out.reserve(kPieceFileBytes);
    for (int n = 0; n < kPieceCount; ++n)
        for (int r = 0; r < kSpriteSize; ++r) {
            out.le16(pieces.planeA[n][r]);
            out.le16(pieces.planeB[n][r]);
        }
    return out.take();
}

}  // namespace vorin
