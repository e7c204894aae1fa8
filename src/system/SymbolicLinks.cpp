#include "system/SymbolicLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/SystemCalls.h"

namespace vorin {

std::expected<QString, QString> RunningProgramPath() {
    char* exe = ::realpath("/proc/self/exe", nullptr);
    if (exe == nullptr) return std::unexpected(posix::SystemReason(errno));
    // It comes from the system as bytes, so an install folder that is not UTF-8 works too.
    QString path = FileNameFromNative(QByteArray(exe));
    std::free(exe);
    return path;
}

std::optional<QString> LinkTarget(const QString& path) {
    struct stat st {};
    if (::lstat(NativeFileName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    const auto real = CanonicalPath(path);
    return real ? *real : QString();
}

std::expected<void, QString> MakeSymbolicLink(const QString& target, const QString& link) {
    const QByteArray from = NativeFileName(target);
    const QByteArray to = NativeFileName(link);
    if (::symlink(from.constData(), to.constData()) != 0)
        return std::unexpected(posix::SystemReason(errno));
    return {};
}

}  // namespace vorin
