#include "formats/ti89/LevelFile.h"

#include <algorithm>
#include <array>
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

bool SizeFitsLayers(std::int16_t lastRow, std::int16_t lastCol) {
    return lastRow >= 0 && lastRow <= kMaxIndex && lastCol >= 0 && lastCol <= kMaxIndex;
}

QString SizeText(std::int16_t lastRow, std::int16_t lastCol) {
    return QStringLiteral("last row %1, last column %2").arg(lastRow).arg(lastCol);
}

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
        case Kind::PastLayer:
            return QStringLiteral(
                       "its %1 codes place cells below row %2, the last row a level "
                       "can have (code %3 of %4, at byte %5)")
                .arg(layer)
                .arg(kMaxIndex)
                .arg(e.codeIndex + 1)
                .arg(e.codeCount)
                .arg(e.offset);
        case Kind::BadWidth:
            break;
    }
    return QStringLiteral("its %1 codes cannot be placed in a level of that width").arg(layer);
}

}  // namespace

QString NotSaved(const QString& why) {
    return QStringLiteral("The level was not saved: %1.").arg(why);
}

std::expected<QByteArray, QString> LevelNameBytes(const QString& name) {
    // Latin-1 would turn any other character into "?" without a word.
    for (const char32_t c : name.toUcs4()) {
        if (c <= 0xFF) continue;
        const QString code = QString::number(static_cast<uint>(c), 16).toUpper();
        return std::unexpected(NotSaved(
            QStringLiteral("its name \"%1\" holds the character \"%2\" (U+%3), and a level "
                           "file stores only Latin-1 characters")
                .arg(name, QString::fromUcs4(&c, 1), code.rightJustified(4, QLatin1Char('0')))));
    }
    return name.toLatin1();
}

std::expected<EncodedLevel, QString> EncodeLevelFile(const Level& level,
                                                     const QByteArray& levelName) {
    if (!SizeFitsLayers(level.lastRow, level.lastCol))
        return std::unexpected(NotSaved(QStringLiteral("its size (%1) is outside 0 to %2")
                                            .arg(SizeText(level.lastRow, level.lastCol))
                                            .arg(kMaxIndex)));

    std::int32_t encodedLength = kFixedLevelData;
    const LayerCodeSize fg = MeasureForeground(level, encodedLength);
    const LayerCodeSize bg = MeasureBackground(level, encodedLength);

    for (const bool foreground : {true, false}) {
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

    const std::int32_t fileSize =
        static_cast<std::int32_t>(kLevelDataStart + 2 + kChecksumSize) + encodedLength;
    ByteWriter out;
    out.reserve(static_cast<std::size_t>(fileSize));
    const std::string_view name(levelName.constData(), static_cast<std::size_t>(levelName.size()));
    WriteHeader(out, MakeVariableHeader(name, kLevelVarType, fileSize));
    WriteWordBE(out, static_cast<std::int16_t>(encodedLength));
    out.write(kLevelSignature, sizeof kLevelSignature);
    WriteWordBE(out, level.headerWords[0]);
    WriteWordBE(out, level.headerWords[1]);
    for (const std::uint8_t kept : {level.headerByte1, level.headerByte2, level.headerByte3})
        WriteWordBE(out, kept);
    out.u8(static_cast<std::uint8_t>(level.tileSet + 1));
    WriteWordBE(out, level.lastRow);
    WriteWordBE(out, level.lastCol);
    WriteWordBE(out, static_cast<std::int16_t>(fg.codes));
    WriteLayerCodes(out, level.foreground, level.lastRow, level.lastCol);
    WriteWordBE(out, static_cast<std::int16_t>(bg.codes));
    WriteLayerCodes(out, level.background, level.lastRow, level.lastCol);
    const std::uint16_t sum = VariableChecksum(VariableData(out.bytes()));
    out.le16(static_cast<std::int16_t>(sum));
    return EncodedLevel{out.take(), encodedLength, static_cast<std::int16_t>(bg.codes)};
}

std::expected<EncodedLevel, QString> SaveLevelFile(const Level& level, const QString& levelName,
                                                   const QString& path) {
    const auto name = LevelNameBytes(levelName);
    if (!name) return std::unexpected(name.error());
    auto encoded = EncodeLevelFile(level, *name);
    if (!encoded) return std::unexpected(encoded.error());
    if (const auto written = WriteFileSafely(path, encoded->bytes); !written)
        return std::unexpected(NotSaved(written.error()));
    return encoded;
}

std::expected<LevelFileFacts, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                       Level& level) {
    const std::size_t size = bytes.size();
    ByteReader in(bytes);
    struct Field {
        const char* what;
        std::size_t from;
        std::size_t to;  // last byte, inclusive
    };
    auto missing = [size](const Field& f) { return size <= f.to; };
    auto cut = [size](const Field& f) {
        return std::unexpected(CutShort(size, f.what, f.from, f.to));
    };

    constexpr Field kHeader{"the TI-89 header", 0, kTi89HeaderSize - 1};
    constexpr Field kDataLength{"the data length", 86, 87};
    constexpr Field kSignature{"the level signature", 88, 91};
    constexpr Field kWords{"the level header words", 92, 95};
    constexpr Field kBytes{"the level header bytes", 96, 101};
    constexpr Field kTileSet{"the tile set", 102, 102};
    constexpr Field kSize{"the level size", 103, 106};

    if (missing(kHeader)) return cut(kHeader);
    LevelFileFacts loaded;
    const Ti89Header header = ReadHeader(in);
    loaded.name = std::string(VarNameText(header));

    // DataLength and the signature are not checked: files of other writers load alike.
    if (missing(kDataLength)) return cut(kDataLength);
    in.skip(2);
    if (missing(kSignature)) return cut(kSignature);
    in.skip(sizeof kLevelSignature);

    if (missing(kWords)) return cut(kWords);
    // The kept values and the size go into the level only once the whole file has decoded.
    std::array<std::int16_t, 2> headerWords{};
    headerWords[0] = ReadWordBE(in);
    headerWords[1] = ReadWordBE(in);
    if (missing(kBytes)) return cut(kBytes);
    std::uint8_t headerBytes[3] = {};
    for (std::uint8_t* kept : {&headerBytes[0], &headerBytes[1], &headerBytes[2]}) {
        in.skip(1);  // the high byte of the word is not kept
        *kept = in.u8();
    }

    if (missing(kTileSet)) return cut(kTileSet);
    const std::uint8_t tileSetByte = in.u8();
    if (tileSetByte < 1 || tileSetByte > kTileSetBytes)
        return std::unexpected(
            QStringLiteral("its tile-set byte (byte %1) is %2, but tile sets go from 1 to %3")
                .arg(kTileSet.from)
                .arg(tileSetByte)
                .arg(kTileSetBytes));
    const auto tileSet = static_cast<std::uint8_t>(tileSetByte - 1);

    if (missing(kSize)) return cut(kSize);
    const std::int16_t lastRow = ReadWordBE(in);
    const std::int16_t lastCol = ReadWordBE(in);
    if (!SizeFitsLayers(lastRow, lastCol))
        return std::unexpected(QStringLiteral("its size (%1) is outside 0 to %2")
                                   .arg(SizeText(lastRow, lastCol))
                                   .arg(kMaxIndex));

    const auto fg = ReadLayerCodes(in, level.foreground, lastCol);
    if (!fg) return std::unexpected(CodeProblem(fg.error(), true, size));
    const auto bg = ReadLayerCodes(in, level.background, lastCol);
    if (!bg) return std::unexpected(CodeProblem(bg.error(), false, size));
    // What follows the codes (the checksum, or nothing) is not read.
    loaded.foregroundCodes = *fg;
    loaded.backgroundCodes = *bg;
    loaded.codesEnd = in.pos();
    level.headerWords = headerWords;
    level.headerByte1 = headerBytes[0];
    level.headerByte2 = headerBytes[1];
    level.headerByte3 = headerBytes[2];
    level.tileSet = tileSet;
    level.lastRow = lastRow;
    level.lastCol = lastCol;
    return loaded;
}

QString NotLoaded(const QString& fileName, const QString& why) {
    if (fileName.isEmpty()) return QStringLiteral("No level was loaded: %1.").arg(why);
    return QStringLiteral("The level \"%1\" was not loaded: %2.").arg(fileName, why);
}

std::expected<std::vector<std::uint8_t>, QString> ReadLevelFileBytes(const QString& path,
                                                                     FileStamp* stamp) {
    auto bytes = ReadRegularFile(path, kLevelFileReadLimit, Oversize::Refuse, stamp);
    if (bytes) return std::move(*bytes);
    const FileError& e = bytes.error();
    if (e.kind == FileErrorKind::TooLarge)
        return std::unexpected(
            QStringLiteral("it is %1 bytes long, and a level file has at most %2")
                .arg(e.size)
                .arg(kMaxLevelFileBytes));
    return std::unexpected(e.reason);
}

}  // namespace vorin
