#include "system/SymbolicLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/SignalCleanup.h"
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

namespace {

// Whether the name is a link that holds exactly target's bytes, read as the link holds them
// (not followed), so that only the very link symlink would make counts.
bool HoldsTarget(const QByteArray& link, const QByteArray& target) {
    QByteArray held(target.size() + 1, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), held.data(), held.size());
    return length == target.size() && held.left(length) == target;
}

}  // namespace

std::expected<NewLink, QString> MakeSymbolicLink(const QString& target, const QString& link) {
    const QByteArray from = NativeFileName(target);
    const QByteArray to = NativeFileName(link);
    // The link in place is an output in place: from then on a signal no longer undoes the run.
    const posix::CleanupHandlersInstalled installed;
    const posix::SignalsHeld held;
    if (::symlink(from.constData(), to.constData()) == 0) {
        posix::MarkLanded();
        return NewLink::Made;
    }
    const int err = errno;
    if (err == EEXIST && HoldsTarget(to, from)) {
        posix::MarkLanded();
        return NewLink::FoundMade;
    }
    return std::unexpected(posix::SystemReason(err));
}

}  // namespace vorin
