/*
 * Turns a level into the bytes of a TI-89 variable file and back, and words the reasons for
 * refusing either. A save checks the name, measures both layers, tests the limits and builds
 * header, data and checksum in memory before it touches the disk. A load passes one ByteReader
 * through the fixed part, the tile set and size, then the foreground and background codes; each
 * step starts where the last one stopped, so the calls must keep the file's order. Load errors are
 * sentence fragments for NotLoaded, while save errors have already been through NotSaved.
 */
#include "formats/ti89/LevelFile.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "formats/ti89/LevelCodes.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/WordTransfer.h"
#include "system/DisplayText.h"
#include "system/SafeSave.h"

namespace vorin {

namespace {

QString LayerName(bool foreground) {
    return foreground ? QStringLiteral("foreground") : QStringLiteral("background");
}

// Both values are last indexes, not counts, so 0 and 0 describe a level of one cell. Save and load
// share this test and therefore refuse the same sizes.
bool SizeFitsLayers(std::int16_t lastRow, std::int16_t lastCol) {
    return lastRow >= 0 && lastRow <= kMaxIndex && lastCol >= 0 && lastCol <= kMaxIndex;
}

QString SizeText(std::int16_t lastRow, std::int16_t lastCol) {
    return QStringLiteral("last row %1, last column %2").arg(lastRow).arg(lastCol);
}

// Both offsets are inclusive, and equal ones give the singular form, as for the tile set at byte
// 102. A file of 90 bytes that lacks its full signature is reported with bytes 88 to 91.
QString CutShort(std::size_t fileSize, const char* what, std::size_t from, std::size_t to) {
    const QString where = from == to ? QStringLiteral("byte %1").arg(from)
                                     : QStringLiteral("bytes %1 to %2").arg(from).arg(to);
    return QStringLiteral("the file ends after %1, where %2 should stand (%3)")
        .arg(ByteCount(static_cast<std::int64_t>(fileSize)))
        .arg(QString::fromLatin1(what), where);
}

QString CodeProblem(const LayerCodeError& e, bool foreground, std::size_t fileSize) {
    using Kind = LayerCodeError::Kind;
    const QString layer = LayerName(foreground);
    switch (e.kind) {
        // The count is a two-byte word, so offset and offset + 1 name both of its bytes. No code
        // number is given, because no count could be read.
        case Kind::CountCut:
            return QStringLiteral(
                       "the file ends after %1, where the %2 code count should "
                       "stand (bytes %3 to %4)")
                .arg(ByteCount(static_cast<std::int64_t>(fileSize)))
                .arg(layer)
                .arg(e.offset)
                .arg(e.offset + 1);
        case Kind::CodesCut:
            return QStringLiteral("the file ends after %1, inside the %2 codes (code %3 of %4)")
                .arg(ByteCount(static_cast<std::int64_t>(fileSize)))
                .arg(layer)
                .arg(e.codeIndex + 1)
                .arg(e.codeCount);
        // codeIndex starts at 0 and the message at 1: index 4 with a count of 10 reads "code 5 of
        // 10".
        case Kind::PastLayer:
            return QStringLiteral(
                       "its %1 codes place cells below row %2, the last row a level "
                       "can have (code %3 of %4, at byte %5)")
                .arg(layer)
                .arg(kMaxIndex)
                .arg(e.codeIndex + 1)
                .arg(e.codeCount)
                .arg(e.offset);
        // DecodeLevelFile does not get this far with a bad width, since ReadTileSetAndSize refuses
        // it first. The general text below still gives the case a message.
        case Kind::BadWidth:
            break;
    }
    return QStringLiteral("its %1 codes cannot be placed in a level of that width").arg(layer);
}

// A field of the level file's fixed part, for the message of a file that ends before it.
struct Field {
    const char* what;
    std::size_t from;
    std::size_t to;  // last byte, inclusive
};
constexpr Field kHeaderField{"the TI-89 header", 0, kTi89HeaderSize - 1};
// From here to byte 106 the ranges follow one another without a gap, in the order the readers
// consume them. The length checks rely on these offsets and not on the reader's position, so a
// changed range needs matching reads.
constexpr Field kDataLengthField{"the data length", 86, 87};
constexpr Field kSignatureField{"the level signature", 88, 91};
constexpr Field kWordsField{"the level header words", 92, 95};
constexpr Field kBytesField{"the level header bytes", 96, 101};
constexpr Field kTileSetField{"the tile set", 102, 102};
constexpr Field kSizeField{"the level size", 103, 106};

// The last byte is inclusive, hence <=: a file of 91 bytes ends at byte 90 and lacks byte 91 of
// the signature, while one of 92 bytes holds it.
bool EndsBefore(std::size_t size, const Field& f) {
    return size <= f.to;
}
std::unexpected<QString> Cut(std::size_t size, const Field& f) {
    return std::unexpected(CutShort(size, f.what, f.from, f.to));
}

// What a level file holds before its tile set. The kept values and the size go into the
// level only once the whole file has decoded.
struct LevelHeader {
    std::string name;  // VarName up to its first NUL
    std::array<std::int16_t, 2> headerWords{};
    std::array<std::uint8_t, 3> headerBytes{};
};

// Tests the whole file's length against each field before reading it, so the message names the
// first field that is not there in full. On success the reader stands at byte 102, where
// ReadTileSetAndSize goes on.
std::expected<LevelHeader, QString> ReadLevelHeader(ByteReader& in) {
    const std::size_t size = in.size();
    if (EndsBefore(size, kHeaderField)) return Cut(size, kHeaderField);
    LevelHeader header;
    // VarNameText returns a view into the temporary header, which is gone after this statement, so
    // the name must be copied into a string here.
    header.name = std::string(VarNameText(ReadHeader(in)));
    // DataLength and the signature are not checked: files of other writers load alike.
    if (EndsBefore(size, kDataLengthField)) return Cut(size, kDataLengthField);
    // Decoding can do without the stored length: each layer's codes are bounded by their own
    // count.
    in.skip(2);
    if (EndsBefore(size, kSignatureField)) return Cut(size, kSignatureField);
    in.skip(sizeof kLevelSignature);
    if (EndsBefore(size, kWordsField)) return Cut(size, kWordsField);
    for (std::int16_t& word : header.headerWords) word = ReadWordBE(in);
    if (EndsBefore(size, kBytesField)) return Cut(size, kBytesField);
    // Each value is the low half of a big-endian word, so the bytes 00 05 give 5. WriteLevelData
    // widens it again with a high byte of 0.
    for (std::uint8_t& kept : header.headerBytes) {
        in.skip(1);  // the high byte of the word is not kept
        kept = in.u8();
    }
    return header;
}

struct LevelSize {
    std::uint8_t tileSet = 0;
    std::int16_t lastRow = 0;
    std::int16_t lastCol = 0;
};

// Expects the reader at byte 102 and leaves it at byte 107, on the foreground's code count.
std::expected<LevelSize, QString> ReadTileSetAndSize(ByteReader& in) {
    const std::size_t size = in.size();
    if (EndsBefore(size, kTileSetField)) return Cut(size, kTileSetField);
    const std::uint8_t tileSetByte = in.u8();
    // This has to come before the subtraction below: a byte of 0 would wrap to set 255, while 1 to
    // 10 become sets 0 to 9.
    if (tileSetByte < 1 || tileSetByte > kTileSetBytes)
        return std::unexpected(
            QStringLiteral("its tile-set byte (byte %1) is %2, but tile sets go from 1 to %3")
                .arg(kTileSetField.from)
                .arg(tileSetByte)
                .arg(kTileSetBytes));
    if (EndsBefore(size, kSizeField)) return Cut(size, kSizeField);
    LevelSize level;
    level.tileSet = static_cast<std::uint8_t>(tileSetByte - 1);
    level.lastRow = ReadWordBE(in);
    level.lastCol = ReadWordBE(in);
    // lastCol decides where ReadLayerCodes wraps to the next row, so a negative or too large one
    // is stopped before any cell is placed.
    if (!SizeFitsLayers(level.lastRow, level.lastCol))
        return std::unexpected(QStringLiteral("its size (%1) is outside 0 to %2")
                                   .arg(SizeText(level.lastRow, level.lastCol))
                                   .arg(kMaxIndex));
    return level;
}

// The variable's data after the header: DataLength, the signature, the kept values, the
// tile set, the size and both layers with their code counts.
void WriteLevelData(ByteWriter& out, const Level& level, std::int32_t encodedLength,
                    std::int32_t foregroundCodes, std::int32_t backgroundCodes) {
    // The caller must already have refused a length or code count above 32767, as EncodeLevelFile
    // does. The 16-bit casts here would wrap, turning 32768 into -32768.
    WriteWordBE(out, static_cast<std::int16_t>(encodedLength));
    out.write(kLevelSignature, sizeof kLevelSignature);
    for (const std::int16_t word : level.headerWords) WriteWordBE(out, word);
    for (const std::uint8_t kept : level.headerBytes) WriteWordBE(out, kept);
    out.u8(static_cast<std::uint8_t>(level.tileSet + 1));
    WriteWordBE(out, level.lastRow);
    WriteWordBE(out, level.lastCol);
    // Each count stands directly before its own codes, because a reader finds the end of the
    // foreground only by counting codes.
    WriteWordBE(out, static_cast<std::int16_t>(foregroundCodes));
    WriteLayerCodes(out, level.foreground, level.lastRow, level.lastCol);
    WriteWordBE(out, static_cast<std::int16_t>(backgroundCodes));
    WriteLayerCodes(out, level.background, level.lastRow, level.lastCol);
}

}  // namespace

// The reason must come without a full stop, which is added here, and must not have passed through
// this function before.
QString NotSaved(const QString& why) {
    return QStringLiteral("The level was not saved: %1.").arg(why);
}

std::expected<QByteArray, QString> LevelNameBytes(const QString& name) {
    // Latin-1 would turn any other character into "?" without a word.
    for (const char32_t c : name.toUcs4()) {
        if (c <= 0xFF) continue;
        // At least four hex digits are shown: 0x142 becomes U+0142, and a longer code such as
        // 1F600 stays whole.
        const QString code = QString::number(static_cast<uint>(c), 16).toUpper();
        // The three texts go into one arg call, so a name that itself contains "%2" is not taken
        // for a placeholder.
        return std::unexpected(NotSaved(
            QStringLiteral("its name \"%1\" holds the character \"%2\" (U+%3), and a level "
                           "file stores only Latin-1 characters")
                .arg(name, QString::fromUcs4(&c, 1), code.rightJustified(4, QLatin1Char('0')))));
    }
    return name.toLatin1();
}

// Every refusal comes before the first byte is written, so a returned result holds a complete
// file.
std::expected<EncodedLevel, QString> EncodeLevelFile(const Level& level,
                                                     const QByteArray& levelName) {
    if (!SizeFitsLayers(level.lastRow, level.lastCol))
        return std::unexpected(NotSaved(QStringLiteral("its size (%1) is outside 0 to %2")
                                            .arg(SizeText(level.lastRow, level.lastCol))
                                            .arg(kMaxIndex)));

    // The 23 bytes are signature 4, header words 4, header bytes 6, tile set 1, size 4 and two
    // code counts 4. Each measuring call adds its layer's bytes to this.
    std::int32_t encodedLength = kFixedLevelData;
    const LayerCodeSize fg = MeasureForeground(level, encodedLength);
    const LayerCodeSize bg = MeasureBackground(level, encodedLength);

    for (const bool foreground : {true, false}) {
        // The foreground is looked at first, so its cell is the one named when both layers hold a
        // value that cannot be stored.
        const auto& cell = foreground ? fg.unstorableCell : bg.unstorableCell;
        if (!cell) continue;
        const Layer& layer = foreground ? level.foreground : level.background;
        const int value =
            layer[static_cast<std::size_t>(cell->row)][static_cast<std::size_t>(cell->col)];
        return std::unexpected(
            NotSaved(QStringLiteral("the %1 cell at row %2, column %3 holds %4, and a level file "
                                    "can store the values 0 to %5 only")
                         .arg(LayerName(foreground))
                         .arg(cell->row)
                         .arg(cell->col)
                         .arg(value)
                         .arg(kMaxSingleValue)));
    }
    // Each code takes at least one byte and 23 bytes are fixed, so at most 32767 - 23 = 32744
    // codes fit in both layers together. Past this test the casts to 16 bits keep their values.
    if (encodedLength > kMaxLevelData || !fg.fitsCodeCount() || !bg.fitsCodeCount())
        return std::unexpected(
            NotSaved(QStringLiteral("its data would take %1 bytes (foreground %2 codes, "
                                    "background %3 codes), and a level file holds at most %4 "
                                    "bytes of data and %5 codes per layer")
                         .arg(encodedLength)
                         .arg(fg.codes)
                         .arg(bg.codes)
                         .arg(kMaxLevelData)
                         .arg(kMaxCodeCount)));

    // encodedLength leaves out the header, the two bytes of DataLength itself and the checksum, so
    // they are added here. With 86 header bytes and a length of 25 the file has 86 + 2 + 2 + 25 =
    // 115 bytes.
    const std::int32_t fileSize =
        static_cast<std::int32_t>(kLevelDataStart + 2 + kChecksumSize) + encodedLength;
    ByteWriter out;
    out.reserve(static_cast<std::size_t>(fileSize));
    const std::string_view name(levelName.constData(), static_cast<std::size_t>(levelName.size()));
    WriteHeader(out, MakeVariableHeader(name, kLevelVarType, fileSize));
    WriteLevelData(out, level, encodedLength, fg.codes, bg.codes);
    // The sum runs from DataLength to the last code, so it must be taken before the checksum
    // itself is appended.
    const std::uint16_t sum = VariableChecksum(VariableData(out.bytes()));
    // The checksum is stored low byte first, unlike the big-endian words of the level data.
    out.le16(static_cast<std::int16_t>(sum));
    return EncodedLevel{out.take(), encodedLength, static_cast<std::int16_t>(bg.codes)};
}

// Nothing is written at path unless both the name and the level have passed, and the caller gets
// back the same bytes that went to the file.
std::expected<EncodedLevel, QString> SaveLevelFile(const Level& level, const QString& levelName,
                                                   const QString& path, const QStringList& inputs) {
    const auto name = LevelNameBytes(levelName);
    if (!name) return std::unexpected(name.error());
    auto encoded = EncodeLevelFile(level, *name);
    if (!encoded) return std::unexpected(encoded.error());
    if (const auto written = WriteFileSafely(path, encoded->bytes, nullptr, inputs); !written)
        return std::unexpected(NotSaved(written.error()));
    return encoded;
}

std::expected<LevelFileFacts, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                       Level& level) {
    ByteReader in(bytes);
    const auto header = ReadLevelHeader(in);
    if (!header) return std::unexpected(header.error());
    const auto size = ReadTileSetAndSize(in);
    if (!size) return std::unexpected(size.error());
    // Only the width is passed, since codes may run on below lastRow. The foreground must be read
    // first: its last code is what brings the reader to the background's count.
    const auto fg = ReadLayerCodes(in, level.foreground, size->lastCol);
    if (!fg) return std::unexpected(CodeProblem(fg.error(), true, bytes.size()));
    const auto bg = ReadLayerCodes(in, level.background, size->lastCol);
    if (!bg) return std::unexpected(CodeProblem(bg.error(), false, bytes.size()));
    // What follows the codes (the checksum, or nothing) is not read.
    LevelFileFacts loaded;
    loaded.name = header->name;
    loaded.foregroundCodes = *fg;
    loaded.backgroundCodes = *bg;
    // Taken after both layers, when the reader stands on the first byte behind the background
    // codes.
    loaded.codesEnd = in.pos();
    // From here on nothing can fail, so these fields change only for a file that decoded, although
    // the layers were filled in place.
    level.headerWords = header->headerWords;
    level.headerBytes = header->headerBytes;
    level.tileSet = size->tileSet;
    level.lastRow = size->lastRow;
    level.lastCol = size->lastCol;
    return loaded;
}

QString NotLoaded(const QString& fileName, const QString& why) {
    if (fileName.isEmpty()) return QStringLiteral("No level was loaded: %1.").arg(why);
    // One arg call fills both places, so a "%2" in the file name stays as it is.
    return QStringLiteral("The level \"%1\" was not loaded: %2.").arg(fileName, why);
}

std::expected<std::vector<std::uint8_t>, QString> ReadLevelFileBytes(const QString& path,
                                                                     FileStamp* stamp) {
    auto bytes = ReadRegularFile(path, kLevelFileReadLimit, Oversize::Refuse, stamp);
    if (bytes) return std::move(*bytes);
    const FileError& e = bytes.error();
    // The text gives the format's maximum, 86 + 2 + 32767 + 2 = 32857 bytes, not the read limit
    // 1024 above it. A file of 33000 bytes is therefore still read.
    if (e.kind == FileErrorKind::TooLarge)
        return std::unexpected(
            QStringLiteral("it is %1 bytes long, and a level file has at most %2")
                .arg(*e.size)
                .arg(kMaxLevelFileBytes));
    return std::unexpected(e.reason);
}

}  // namespace vorin
