#include "cli/LevelInput.h"

#include <QDir>

#include "cli/CommandLine.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/Ti89Header.h"
#include "model/NewLevel.h"
#include "render/GraphicsLoader.h"

namespace vorin::cli {

std::expected<InputLevel, QString> ReadInputLevel(const QString& fileName) {
    FileStamp stamp;
    // The name as given: the current folder's own name may not be UTF-8.
    auto bytes = ReadLevelFileBytes(fileName, &stamp);
    if (!bytes) return std::unexpected(NotLoaded(fileName, bytes.error()));
    auto file = DecodeInputLevel(fileName, std::move(*bytes));
    if (file) file->stamp = stamp;
    return file;
}

std::expected<InputLevel, QString> DecodeInputLevel(const QString& fileName,
                                                    std::vector<std::uint8_t> bytes) {
    // An empty file holds no signature either, but that it is empty is the thing to say.
    if (bytes.empty()) return std::unexpected(NotLoaded(fileName, kEmptyFile));
    InputLevel file;
    file.bytes = std::move(bytes);
    auto facts = DecodeLevelFile(file.bytes, file.level);
    // A picture or a graphics file given for a level would be told about a field it happens
    // to hold at byte 102: without the signature, that it is no level file is what is wrong.
    // A file with another signature that the editor loads is still read; check names it.
    if (!facts && !HasTi89Signature(file.bytes))
        return std::unexpected(NotLoaded(
            fileName, QStringLiteral("it is not a TI-89 variable file (it does not begin with "
                                     "the signature \"%1\")")
                          .arg(QLatin1String(kTi89Signature))));
    if (!facts) return std::unexpected(NotLoaded(fileName, facts.error()));
    file.facts = std::move(*facts);
    return file;
}

FileShape InspectShape(const InputLevel& file) {
    return vorin::InspectShape(file.bytes, file.facts.codesEnd);
}

QString TileSetName(int tileSet) {
    if (tileSet >= 0 && tileSet < static_cast<int>(std::size(kTileSetNames)))
        return QString::fromLatin1(kTileSetNames[tileSet]);
    return QStringLiteral("Tile set %1").arg(tileSet + 1);
}

std::optional<QString> GraphicsFolderFault(const QString& folder) {
    switch (KindOf(folder)) {
        case NameKind::Folder:
            return std::nullopt;
        case NameKind::Nothing:
            return QStringLiteral("does not exist");
        case NameKind::File:
        case NameKind::Other:
            break;
    }
    return QStringLiteral("is not a folder");
}

std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder) {
    if (const auto fault = GraphicsFolderFault(folder))
        return std::unexpected(
            QStringLiteral("The graphics folder \"%1\" %2.").arg(Printable(folder), *fault));
    auto gfx = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportGraphics(*gfx, QDir(folder), report);
    for (const QString& problem : report.problems) PrintWarning(problem);
    return gfx;
}

QStringList GraphicsInputs(const QString& folder) {
    const QDir dir(folder);
    return {dir.filePath(QLatin1String(kMainGraphicsFile)), dir.filePath(QLatin1String(kPieceFile)),
            dir.filePath(QLatin1String(kTemplateFile))};
}

}  // namespace vorin::cli
