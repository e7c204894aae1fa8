#include "system/UserFolders.h"

#include <cstdlib>

#include "system/FileNames.h"
#include "system/RegularFile.h"

namespace vorin {
namespace {

std::expected<QString, QString> UserFolder(const char* variable, const char* inHome) {
    const char* set = std::getenv(variable);
    if (set != nullptr && set[0] == '/') return FileNameFromNative(QByteArray(set));
    // The home folder must be there: a folder is made inside it, never the home folder itself.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        const QString folder = FileNameFromNative(QByteArray(home));
        if (KindOf(folder) == NameKind::Folder) return folder + u'/' + QString::fromLatin1(inHome);
        return std::unexpected(
            QStringLiteral("%1 is not set to an absolute path, and HOME (\"%2\") is not a folder")
                .arg(QLatin1String(variable), folder));
    }
    return std::unexpected(QStringLiteral("neither %1 nor HOME is set to an absolute path")
                               .arg(QLatin1String(variable)));
}

}  // namespace

std::expected<QString, QString> UserConfigFolder() {
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::expected<QString, QString> UserCacheFolder() {
    return UserFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace vorin
