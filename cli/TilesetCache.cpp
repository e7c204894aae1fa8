#include "cli/TilesetCache.h"

#include <QCryptographicHash>
#include <QDir>

#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/UserFolders.h"

namespace vorin::cli {

namespace {

// The folder's name is a digest of the graphics folder's real path: the same
// graphics reached by another name share one cache folder.
QString FolderKey(const QString& graphicsFolder) {
    const auto real = CanonicalPath(graphicsFolder);
    const QString path = real ? *real : QDir(graphicsFolder).absolutePath();
    return QString::fromLatin1(
        QCryptographicHash::hash(NativeFileName(path), QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

}  // namespace

std::expected<TilesetCache, QString> TilesetCacheFor(const QString& graphicsFolder, int tileSet) {
    const auto base = UserCacheFolder();
    if (!base)
        return std::unexpected(
            QStringLiteral("there is no cache folder for the tileset pictures: %1")
                .arg(base.error()));
    const QString folder =
        QDir(*base).filePath(QStringLiteral("vorin-level/tilesets/") + FolderKey(graphicsFolder));
    const QDir dir(folder);
    return TilesetCache{folder, dir.filePath(QStringLiteral("tiles-%1.png").arg(tileSet)),
                        dir.filePath(QStringLiteral("pieces.png")),
                        dir.filePath(QStringLiteral("unknown.png"))};
}

}  // namespace vorin::cli
