/*
 * Converts a level between the editor state and the bytes of a TI-89 variable file. Saving
 * measures both layers, refuses what the format cannot hold, and only then writes header, fixed
 * fields, each layer's code count and codes, and the checksum. Loading walks the same order and
 * checks that each fixed field is present before reading it. It fills a separate LoadedLevel, so a
 * bad file leaves the editor untouched until ApplyLoadedLevel copies the result in. Layer buffers
 * circulate through a small shared pool: decoding takes them out and the destructor of LoadedLevel
 * puts them back.
 */
#include "levelfile/LevelFile.h"

#include <algorithm>
#include <string_view>

#include "core/platform/FileIO.h"
#include "core/platform/Numbers.h"
#include "levelfile/LevelCodes.h"
#include "levelfile/Ti89Header.h"

namespace vorin::levelfile {

namespace {

constexpr std::uint8_t kLevelSignature[4] = {0x22, 0x7B, 0x1F, 0x02};
constexpr std::int32_t kChecksumSize = 2;

// Up to two layers kept from earlier decodes, already paged in. Everything
// runs on the window's one thread (and the fuzzer's), so no lock is needed.
class SpareLayers {
  public:
    // Moving a spare out empties its slot, so a buffer never has two owners. A new layer is
    // allocated without being cleared, and a spare still holds an earlier level; the full
    // assignment below overwrites both cases.
    std::unique_ptr<Layer> copyOf(const Layer& from) {
        std::unique_ptr<Layer> layer;
        for (auto& spare : spares_)
            if (spare) {
                layer = std::move(spare);
                break;
            }
        if (!layer) layer = std::make_unique_for_overwrite<Layer>();
        *layer = from;
        return layer;
    }
    // Null is normal here: a LoadedLevel that was moved from has given its layers away. With both
    // slots taken, the layer is freed when the parameter goes out of scope.
    void keep(std::unique_ptr<Layer> layer) {
        if (!layer) return;
        for (auto& spare : spares_)
            if (!spare) {
                spare = std::move(layer);
                return;
            }
    }

  private:
    std::array<std::unique_ptr<Layer>, 2> spares_;
};

// Never destroyed, so a level freed during program exit still finds it.
SpareLayers& Spares() {
    static SpareLayers* spares = new SpareLayers;
    return *spares;
}

QString NotSaved(const QString& why) {
    return QStringLiteral("The level was not saved: %1.").arg(why);
}

QString LayerName(bool foreground) {
    return foreground ? QStringLiteral("foreground") : QStringLiteral("background");
}

// Both values are last indices, not counts, so 0 is a level one cell wide or high. The lower bound
// matters because the file's words are signed: 0xFFFF reads as -1.
bool SizeFitsLayers(std::int16_t lastRow, std::int16_t lastCol) {
    return lastRow >= 0 && lastRow <= kMaxIndex && lastCol >= 0 && lastCol <= kMaxIndex;
}

QString SizeText(std::int16_t lastRow, std::int16_t lastCol) {
    return QStringLiteral("last row %1, last column %2").arg(lastRow).arg(lastCol);
}

// The sum of the bytes from DataLength to the last level byte, as TI-89
// link software expects it after the variable.
std::uint16_t Checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    // The caller must not have appended the checksum yet, or it would be summed too. Only the low
    // 16 bits are kept: a sum of 0x12345 gives 0x2345.
    for (std::size_t i = kLevelDataStart; i < bytes.size(); ++i) sum += bytes[i];
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// Both positions are inclusive. A file of 87 bytes yields "the file ends after 87 bytes, where the
// data length should stand (bytes 86 to 87)".
QString CutShort(std::size_t fileSize, const char* what, std::size_t from, std::size_t to) {
    const QString where = from == to ? QStringLiteral("byte %1").arg(from)
                                     : QStringLiteral("bytes %1 to %2").arg(from).arg(to);
    return QStringLiteral("the file ends after %1 bytes, where %2 should stand (%3)")
        .arg(fileSize)
        .arg(QString::fromLatin1(what), where);
}

// Code indices count from 0 and are shown from 1. BadWidth leaves the switch for the general
// message at the end, as would a kind added without a case of its own.
QString CodeProblem(const LayerCodeError& e, bool foreground, std::size_t fileSize) {
    using Kind = LayerCodeError::Kind;
    const QString layer = LayerName(foreground);
    switch (e.kind) {
        case Kind::CountCut:
            return QStringLiteral(
                       "the file ends after %1 bytes, where the %2 code count should "
                       "stand (bytes %3 to %4)")
                .arg(fileSize)
                .arg(layer)
                .arg(e.offset)
                .arg(e.offset + 1);
        case Kind::CodesCut:
            return QStringLiteral(
                       "the file ends after %1 bytes, inside the %2 codes (code %3 of %4)")
                .arg(fileSize)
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

// Also runs when decoding fails midway, so half-filled layers return to the pool; that does no
// harm, since copyOf overwrites them whole.
LoadedLevel::~LoadedLevel() {
    Spares().keep(std::move(foreground));
    Spares().keep(std::move(background));
}

// All refusals come before the first byte is written, so the caller gets either a complete file or
// a message. The order of the checks decides which message is seen when several apply: size, then
// an unstorable cell with the foreground first, then total length.
std::expected<std::vector<std::uint8_t>, QString> EncodeLevelFile(EditorState& st,
                                                                  const QByteArray& levelName,
                                                                  ScratchTrace& trace) {
    // Has to come first, since the counting below walks the layers up to these indices.
    if (!SizeFitsLayers(st.LastRow, st.LastCol))
        return std::unexpected(NotSaved(QStringLiteral("its size (%1) is outside 0 to %2")
                                            .arg(SizeText(st.LastRow, st.LastCol))
                                            .arg(kMaxIndex)));

    const LayerCodeSize fg = CountLayerCodes(st.ForegroundMap, st.LastRow, st.LastCol);
    const LayerCodeSize bg = CountLayerCodes(st.BackgroundMap, st.LastRow, st.LastCol);
    // The fixed 23 bytes are the signature (4), two header words (4), three bytes stored as words
    // (6), the tile set (1), the size (4) and two code counts (4). The length word itself and the
    // checksum are not included.
    const std::int32_t dataLength = kFixedLevelData + fg.bytes + bg.bytes;
    // Set even if a check below refuses the level. A length above 32767 does not fit the signed
    // word, so the previous value then stays.
    if (dataLength <= kMaxLevelData) st.EncodedLength = static_cast<std::int16_t>(dataLength);

    for (const bool foreground : {true, false}) {
        const auto& cell = foreground ? fg.unstorableCell : bg.unstorableCell;
        if (!cell) continue;
        const Layer& layer = foreground ? st.ForegroundMap : st.BackgroundMap;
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
    // The code counts are limited separately because each is stored in a word of its own, and the
    // casts to 16 bits further down rely on this check.
    if (dataLength > kMaxLevelData || fg.codes > kMaxCodeCount || bg.codes > kMaxCodeCount)
        return std::unexpected(
            NotSaved(QStringLiteral("its data would take %1 bytes (foreground %2 codes, "
                                    "background %3 codes), and a level file holds at most %4 "
                                    "bytes of data and %5 codes per layer")
                         .arg(dataLength)
                         .arg(fg.codes)
                         .arg(bg.codes)
                         .arg(kMaxLevelData)
                         .arg(kMaxCodeCount)));

    // A level without codes takes 86 + 2 + 23 + 2 = 113 bytes. The total is needed up front
    // because the header, written first, is built from it.
    const std::int32_t fileSize =
        static_cast<std::int32_t>(kLevelDataStart) + 2 + dataLength + kChecksumSize;
    platform::ByteWriter out;
    out.reserve(static_cast<std::size_t>(fileSize));
    const std::string_view name(levelName.constData(), static_cast<std::size_t>(levelName.size()));
    WriteHeader(out, MakeVariableHeader(name, kLevelVarType, fileSize));
    WriteWordBE(out, static_cast<std::int16_t>(dataLength), trace);
    out.write(kLevelSignature, sizeof kLevelSignature);
    WriteWordBE(out, st.HeaderWords[0], trace);
    WriteWordBE(out, st.HeaderWords[1], trace);
    // Each byte fills a whole word with a high byte of 0, which is why the decoder skips one byte
    // before each.
    for (const std::uint8_t kept : {st.HeaderByte1, st.HeaderByte2, st.HeaderByte3})
        WriteWordBE(out, kept, trace);
    out.u8(static_cast<std::uint8_t>(st.CurrentTileSet + 1));
    WriteWordBE(out, st.LastRow, trace);
    WriteWordBE(out, st.LastCol, trace);
    // The count precedes its codes, so WriteLayerCodes must produce exactly as many as
    // CountLayerCodes found for the same layer and size.
    WriteWordBE(out, static_cast<std::int16_t>(fg.codes), trace);
    WriteLayerCodes(out, st.ForegroundMap, st.LastRow, st.LastCol);
    WriteWordBE(out, static_cast<std::int16_t>(bg.codes), trace);
    WriteLayerCodes(out, st.BackgroundMap, st.LastRow, st.LastCol);
    // Taken before the checksum is appended, so it covers the data length word through the last
    // background code.
    const std::uint16_t sum = Checksum(out.bytes());
    out.le16(static_cast<std::int16_t>(sum));
    return out.take();
}

std::expected<std::vector<std::uint8_t>, QString> EncodeLevelFile(EditorState& st,
                                                                  const QByteArray& levelName) {
    ScratchTrace unused;
    return EncodeLevelFile(st, levelName, unused);
}

std::expected<void, QString> SaveLevel(EditorState& st, const QString& levelName,
                                       const QString& fileName) {
    ScratchTrace trace;
    // Encoding comes before the file name checks, so a level that cannot be stored is reported
    // first, and EncodedLength is updated even when the name is then refused.
    const auto bytes = EncodeLevelFile(st, levelName.toLatin1(), trace);
    if (!bytes) return std::unexpected(bytes.error());
    if (fileName.isEmpty())
        return std::unexpected(NotSaved(QStringLiteral("no file name was given")));
    // A number in the file box is taken for a slip, as the size boxes beside it take numbers.
    if (platform::IsNumeric(fileName))
        return std::unexpected(
            NotSaved(QStringLiteral("\"%1\" is a number, not a file name").arg(fileName)));
    if (const auto written = platform::WriteFileSafely(fileName, *bytes); !written)
        return std::unexpected(NotSaved(written.error()));
    trace.flush(QString::fromLatin1(kScratchWriteFile));  // only a trace: never fails the save
    return {};
}

std::expected<LoadedLevel, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                    const Layer& foreground,
                                                    const Layer& background, ScratchTrace& trace) {
    const std::size_t size = bytes.size();
    platform::ByteReader in(bytes);
    struct Field {
        const char* what;
        std::size_t from;
        std::size_t to;  // last byte, inclusive
    };
    // The position is inclusive, so a file of exactly f.to bytes still lacks the field's last
    // byte.
    auto missing = [size](const Field& f) { return size <= f.to; };
    auto cut = [size](const Field& f) {
        return std::unexpected(CutShort(size, f.what, f.from, f.to));
    };

    // These offsets serve the checks and messages; the reader moves on its own through the reads
    // and skips below. A change to the layout has to be made in both, or the checks no longer
    // cover what is read.
    constexpr Field kHeader{"the TI-89 header", 0, kTi89HeaderSize - 1};
    constexpr Field kDataLength{"the data length", 86, 87};
    constexpr Field kSignature{"the level signature", 88, 91};
    constexpr Field kWords{"the level header words", 92, 95};
    constexpr Field kBytes{"the level header bytes", 96, 101};
    constexpr Field kTileSet{"the tile set", 102, 102};
    constexpr Field kSize{"the level size", 103, 106};

    if (missing(kHeader)) return cut(kHeader);
    const Ti89Header header = ReadHeader(in);
    LoadedLevel level;
    level.fields.name = std::string(VarNameText(header));

    // DataLength and the signature are not checked: files of other writers load alike.
    if (missing(kDataLength)) return cut(kDataLength);
    in.skip(2);
    if (missing(kSignature)) return cut(kSignature);
    in.skip(sizeof kLevelSignature);

    if (missing(kWords)) return cut(kWords);
    level.fields.headerWords[0] = ReadWordBE(in, trace);
    level.fields.headerWords[1] = ReadWordBE(in, trace);
    if (missing(kBytes)) return cut(kBytes);
    for (std::uint8_t* kept :
         {&level.fields.headerByte1, &level.fields.headerByte2, &level.fields.headerByte3}) {
        in.skip(1);  // the high byte of the word is not kept
        *kept = in.u8();
    }

    if (missing(kTileSet)) return cut(kTileSet);
    const std::uint8_t tileSetByte = in.u8();
    // Checked before the subtraction: a byte of 0 would wrap to set 255. Byte 10 is the highest
    // accepted and gives set 9.
    if (tileSetByte < 1 || tileSetByte > kTileSetBytes)
        return std::unexpected(
            QStringLiteral("its tile-set byte (byte %1) is %2, but tile sets go from 1 to %3")
                .arg(kTileSet.from)
                .arg(tileSetByte)
                .arg(kTileSetBytes));
    level.fields.tileSet = static_cast<std::uint8_t>(tileSetByte - 1);

    if (missing(kSize)) return cut(kSize);
    level.fields.lastRow = ReadWordBE(in, trace);
    level.fields.lastCol = ReadWordBE(in, trace);
    // Must precede the layer decoding, which takes the last column from here. Refusing now also
    // saves copying two large layers for an unusable file.
    if (!SizeFitsLayers(level.fields.lastRow, level.fields.lastCol))
        return std::unexpected(QStringLiteral("its size (%1) is outside 0 to %2")
                                   .arg(SizeText(level.fields.lastRow, level.fields.lastCol))
                                   .arg(kMaxIndex));

    // Codes are decoded into a copy, so an error partway through leaves the caller's layer as it
    // was. The background count is read from wherever the foreground codes ended, so the two
    // layers cannot be decoded in another order.
    level.foreground = Spares().copyOf(foreground);
    if (auto read = ReadLayerCodes(in, *level.foreground, level.fields.lastCol, trace); !read)
        return std::unexpected(CodeProblem(read.error(), true, size));
    level.background = Spares().copyOf(background);
    if (auto read = ReadLayerCodes(in, *level.background, level.fields.lastCol, trace); !read)
        return std::unexpected(CodeProblem(read.error(), false, size));
    // What follows the codes (the checksum, or nothing) is not read.
    return level;
}

std::expected<LoadedLevel, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                    const Layer& foreground,
                                                    const Layer& background) {
    ScratchTrace unused;
    return DecodeLevelFile(bytes, foreground, background, unused);
}

// The state is const and only lends its layers as the starting content; the caller has to pass the
// result to ApplyLoadedLevel. The trace file is written only after a successful decode, so a
// failed load does not replace it.
std::expected<LoadedLevel, QString> load_level(const QString& fileName, const EditorState& st) {
    if (fileName.isEmpty())
        return std::unexpected(QStringLiteral("No level was loaded: no file name was given."));
    auto notLoaded = [&fileName](const QString& why) {
        return std::unexpected(
            QStringLiteral("The level \"%1\" was not loaded: %2.").arg(fileName, why));
    };
    const auto bytes = platform::ReadWholeFile(fileName);
    if (!bytes) return notLoaded(bytes.error());
    ScratchTrace trace;
    auto level = DecodeLevelFile(*bytes, st.ForegroundMap, st.BackgroundMap, trace);
    if (!level) return notLoaded(level.error());
    trace.flush(QString::fromLatin1(kScratchReadFile));  // only a trace: never fails the load
    return level;
}

// Copies the layers although the level comes as an rvalue, so the level keeps its buffers and its
// destructor can return them to the pool. EncodedLength is left alone.
void ApplyLoadedLevel(EditorState& st, LoadedLevel&& level) {
    st.HeaderWords = level.fields.headerWords;
    st.HeaderByte1 = level.fields.headerByte1;
    st.HeaderByte2 = level.fields.headerByte2;
    st.HeaderByte3 = level.fields.headerByte3;
    st.CurrentTileSet = level.fields.tileSet;
    st.LastRow = level.fields.lastRow;
    st.LastCol = level.fields.lastCol;
    // A default-made or moved-from level has no layers; the editor's map then stays, though the
    // fields above are still overwritten.
    if (level.foreground) st.ForegroundMap = *level.foreground;
    if (level.background) st.BackgroundMap = *level.background;
}

}  // namespace vorin::levelfile
