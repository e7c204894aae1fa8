#include "cli/LevelInput.h"

#include <QDir>
#include <QFileInfo>

#include "cli/CommandLine.h"
#include "formats/ByteCursor.h"
#include "formats/Ti89Header.h"
#include "model/NewLevel.h"
#include "render/GraphicsLoader.h"

namespace vorin::cli {

std::expected<LevelFile, QString> ReadLevelFile(const QString& fileName) {
    using namespace vorin;
    auto bytes = ReadLevelFileBytes(fileName, QDir::current());
    if (!bytes) return std::unexpected(bytes.error());
    // The load's own read and decode, keeping the bytes for the checks of the file's shape.
    auto loaded = DecodeLevelFile(*bytes, Level{});
    if (!loaded) return std::unexpected(NotLoaded(fileName, loaded.error()));
    return LevelFile{std::move(*bytes), std::move(*loaded)};
}

QString Hex16(std::uint16_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

FileShape InspectShape(const LevelFile& file) {
    FileShape shape;
    const std::vector<std::uint8_t>& bytes = file.bytes;
    shape.fileSize = bytes.size();
    shape.codesEnd = file.loaded.codesEnd;
    ByteReader in(bytes);
    shape.sizeField = static_cast<std::uint32_t>(ReadHeader(in).fileSize);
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

QString WhyNotWhole(const FileShape& shape) {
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
    if (!shape.sizeFieldCounts())
        return QStringLiteral("the size field says %1 bytes, but the file with its checksum has %2")
            .arg(shape.sizeField)
            .arg(shape.wholeSize());
    return {};
}

QString TileSetName(int tileSet) {
    if (tileSet >= 0 && tileSet < static_cast<int>(std::size(kTileSetNames)))
        return QString::fromLatin1(kTileSetNames[tileSet]);
    return QStringLiteral("Tile set %1").arg(tileSet + 1);
}

std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return std::unexpected(
            QStringLiteral("The graphics folder \"%1\" does not exist.").arg(folder));
    if (!info.isDir())
        return std::unexpected(
            QStringLiteral("The graphics folder \"%1\" is not a folder.").arg(folder));
    auto gfx = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportGraphics(*gfx, QDir(folder), report);
    for (const QString& problem : report.problems) PrintWarning(problem);
    return gfx;
}

}  // namespace vorin::cli
