#include "cli/TilesetCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/RegularFile.h"

namespace vorin::cli {

namespace {

// The folder's name is a digest of the graphics folder's real path: the same
// graphics reached by another name share one cache folder.
QString FolderKey(const QString& graphicsFolder) {
    const QFileInfo info(graphicsFolder);
    const QString real =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

}  // namespace

std::expected<TilesetCache, QString> TilesetCacheFor(const QString& graphicsFolder, int tileSet) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return std::unexpected(QStringLiteral("there is no cache folder for the tileset pictures"));
    const QString folder =
        QDir(base).filePath(QStringLiteral("vorin-level/tilesets/") + FolderKey(graphicsFolder));
    errno = 0;
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("the cache folder \"%1\" cannot be made: %2")
                                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    const QDir dir(folder);
    return TilesetCache{folder, dir.filePath(QStringLiteral("tiles-%1.png").arg(tileSet)),
                        dir.filePath(QStringLiteral("pieces.png"))};
}

bool HoldsBytes(const QString& path, const QByteArray& bytes) {
    const auto held =
        ReadRegularFile(path, static_cast<std::size_t>(bytes.size()), Oversize::Refuse);
    return held && std::ranges::equal(*held, bytes, {}, {},
                                      [](char c) { return static_cast<std::uint8_t>(c); });
}

}  // namespace vorin::cli
