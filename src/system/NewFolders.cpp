#include "system/NewFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/FileNames.h"

namespace vorin {

namespace {

QString CannotMake(const QString& path, const QString& reason) {
    return QStringLiteral("the folder \"%1\" cannot be made: %2").arg(path, reason);
}

}  // namespace

// One folder of the path, name in the folder open as at: opened as the system resolves it,
// or made when missing and then opened without following a link. Gives its descriptor.
std::expected<int, QString> NewFolders::step(int at, const QByteArray& name, const QByteArray& part,
                                             const QString& path) {
    const auto notAFolder = [&part] {
        return std::unexpected(
            QStringLiteral("\"%1\" is there and is not a folder").arg(FileNameFromNative(part)));
    };
    int fd = posix::OpenFolderAt(at, name.constData(), 0);
    if (fd >= 0) return fd;
    if (errno == ENOTDIR) return notAFolder();
    if (errno != ENOENT) return std::unexpected(CannotMake(path, posix::SystemReason(errno)));
    // Made and registered with the signals held, so a signal finds every folder made and
    // never one that another program made in between.
    const posix::CleanupHandlersInstalled installed;
    const posix::SignalsHeld held;
    if (::mkdirat(at, name.constData(), 0777) != 0) {
        const int err = errno;
        fd = posix::OpenFolderAt(at, name.constData(), 0);  // another program's, made meanwhile
        if (fd >= 0) return fd;
        if (errno == ENOTDIR) return notAFolder();
        return std::unexpected(CannotMake(path, posix::SystemReason(err)));
    }
    Made& made = made_.emplace_back(Made{current_, name, 0, 0, {}});
    made.cleanup = posix::RegisterFolder(made.parent->get(), made.name);
    // Known before it is opened, so that it can go again when the open fails.
    struct stat st {};
    if (::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        made.device = st.st_dev;
        made.inode = st.st_ino;
    }
    fd = posix::OpenFolderAt(at, name.constData(), O_NOFOLLOW);
    if (fd < 0) return std::unexpected(CannotMake(path, posix::SystemReason(errno)));
    return fd;
}

std::expected<std::unique_ptr<NewFolders>, QString> NewFolders::Make(const QString& path) {
    if (const auto problem = FileNameProblem(path))
        return std::unexpected(CannotMake(path, *problem));
    std::unique_ptr<NewFolders> folders(new NewFolders);
    const QByteArray native = NativeFileName(path);
    const bool absolute = native.startsWith('/');
    int at = absolute ? posix::OpenFolderAt(AT_FDCWD, "/", 0) : AT_FDCWD;
    if (at == -1) return std::unexpected(CannotMake(path, posix::SystemReason(errno)));
    folders->current_ = std::make_shared<posix::UniqueFd>(at);
    // Each folder of the path in turn, from the first: "a", then "b" in it, then "c".
    for (qsizetype end = absolute ? 1 : 0; end < native.size();) {
        qsizetype next = native.indexOf('/', end);
        if (next < 0) next = native.size();
        const QByteArray name = native.mid(end, next - end);
        const QByteArray part = native.left(next);
        end = next + 1;
        if (name.isEmpty() || name == ".") continue;
        auto fd = folders->step(at, name, part, path);
        if (!fd) return std::unexpected(fd.error());
        // Only the folders that a made one lies in stay open, besides the last.
        folders->current_ = std::make_shared<posix::UniqueFd>(*fd);
        at = *fd;
    }
    at = at == AT_FDCWD ? posix::OpenFolderAt(AT_FDCWD, ".", 0) : ::fcntl(at, F_DUPFD_CLOEXEC, 0);
    if (at < 0) return std::unexpected(CannotMake(path, posix::SystemReason(errno)));
    folders->folder_ = HeldFolder::Adopt(at, native.isEmpty() ? QByteArray(".") : native);
    return folders;
}

NewFolders::~NewFolders() {
    removeAll();
}

void NewFolders::keep() {
    for (Made& m : made_) m.cleanup.forget();
    made_.clear();
}

void NewFolders::removeAll() {
    const posix::SignalsHeld held;
    for (auto m = made_.rbegin(); m != made_.rend(); ++m) {
        // One that holds something is no longer ours alone, nor is one of that name that
        // another program made after ours was moved away.
        struct stat st {};
        if (::fstatat(m->parent->get(), m->name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == m->device && st.st_ino == m->inode)
            ::unlinkat(m->parent->get(), m->name.constData(), AT_REMOVEDIR);
        m->cleanup.forget();
    }
    made_.clear();
}

}  // namespace vorin
