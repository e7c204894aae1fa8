#include "cli/LevelInput.h"

#include <sys/stat.h>

#include <QDir>

#include "cli/CommandLine.h"
#include "formats/ByteCursor.h"
#include "formats/FileNames.h"
#include "formats/Ti89Header.h"
#include "model/NewLevel.h"
#include "render/GraphicsLoader.h"

namespace vorin::cli {

std::expected<LevelFile, QString> ReadLevelFile(const QString& fileName) {
    using namespace vorin;
    FileStamp stamp;
    // QDir() keeps a relative name relative: the current folder's own name may not be UTF-8.
    auto bytes = ReadLevelFileBytes(fileName, QDir(), &stamp);
    if (!bytes) return std::unexpected(bytes.error());
    // The load's own read and decode, keeping the bytes for the checks of the file's shape.
    auto loaded = DecodeLevelFile(*bytes, Level{});
    if (!loaded) return std::unexpected(NotLoaded(fileName, loaded.error()));
    return LevelFile{std::move(*bytes), std::move(*loaded), stamp};
}

FileShape InspectShape(const LevelFile& file) {
    FileShape shape;
    const std::vector<std::uint8_t>& bytes = file.bytes;
    shape.fileSize = bytes.size();
    shape.codesEnd = file.loaded.codesEnd;
    ByteReader in(bytes);
    const Ti89Header header = ReadHeader(in);
    shape.sizeField = static_cast<std::uint32_t>(header.fileSize);
    shape.signature = header.signature;
    shape.entryCount = header.entryCount;
    shape.dataOffset = header.dataOffset;
    shape.varType = header.varType;
    shape.dataLengthField = bytes[kLevelDataStart] << 8 | bytes[kLevelDataStart + 1];
    shape.computed = VariableChecksum(std::span<const std::uint8_t>(bytes).first(shape.codesEnd));
    const std::size_t after = shape.fileSize - shape.codesEnd;
    if (after == 0) {
        shape.checksum = FileShape::Checksum::Missing;
    } else if (after == 1) {
        shape.checksum = FileShape::Checksum::Cut;
    } else {
        shape.stored =
            static_cast<std::uint16_t>(bytes[shape.codesEnd] | bytes[shape.codesEnd + 1] << 8);
        shape.checksum = shape.stored == shape.computed ? FileShape::Checksum::Matching
                                                        : FileShape::Checksum::Wrong;
        shape.trailing = after - kChecksumSize;
    }
    return shape;
}

QString ChecksumFault(const FileShape& shape) {
    switch (shape.checksum) {
        case FileShape::Checksum::Missing:
            return QStringLiteral("the checksum is missing");
        case FileShape::Checksum::Cut:
            return QStringLiteral("the checksum is cut: one byte follows the codes, not two");
        case FileShape::Checksum::Wrong:
            return QStringLiteral("the checksum is %1, but the data sums to %2")
                .arg(Hex16(shape.stored), Hex16(shape.computed));
        case FileShape::Checksum::Matching:
            break;
    }
    return {};
}

QStringList HeaderFaults(const FileShape& shape) {
    QStringList faults;
    const Ti89Header sound = MakeVariableHeader({}, kLevelVarType, 0);
    if (shape.signature != sound.signature)
        faults << QStringLiteral("the signature is \"%1\", not \"%2\"")
                      .arg(QString::fromLatin1(shape.signature.data(), 8),
                           QString::fromLatin1(sound.signature.data(), 8));
    if (shape.entryCount != sound.entryCount)
        faults << QStringLiteral("the header counts %1 entries, not 1").arg(shape.entryCount);
    if (shape.dataOffset != sound.dataOffset)
        faults << QStringLiteral("the data offset is %1, not %2")
                      .arg(shape.dataOffset)
                      .arg(sound.dataOffset);
    if (shape.varType != kLevelVarType)
        faults << QStringLiteral("the type is %1, not %2 (a level)")
                      .arg(Hex8(shape.varType), Hex8(kLevelVarType));
    if (!shape.dataLengthCounts())
        faults << QStringLiteral("DataLength says %1, but the level data take %2")
                      .arg(ByteCount(shape.dataLengthField), ByteCount(shape.dataLength()));
    if (const QString checksum = ChecksumFault(shape); !checksum.isEmpty()) faults << checksum;
    if (!shape.sizeFieldCounts())
        faults << QStringLiteral("the size field says %1, but the file with its checksum has %2")
                      .arg(ByteCount(shape.sizeField))
                      .arg(shape.wholeSize());
    return faults;
}

QString TileSetName(int tileSet) {
    if (tileSet >= 0 && tileSet < static_cast<int>(std::size(kTileSetNames)))
        return QString::fromLatin1(kTileSetNames[tileSet]);
    return QStringLiteral("Tile set %1").arg(tileSet + 1);
}

std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder) {
    struct stat st {};
    if (::stat(NativeFileName(folder).constData(), &st) != 0)
        return std::unexpected(
            QStringLiteral("The graphics folder \"%1\" does not exist.").arg(folder));
    if (!S_ISDIR(st.st_mode))
        return std::unexpected(
            QStringLiteral("The graphics folder \"%1\" is not a folder.").arg(folder));
    auto gfx = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportGraphics(*gfx, QDir(folder), report);
    for (const QString& problem : report.problems) PrintWarning(problem);
    return gfx;
}

}  // namespace vorin::cli
