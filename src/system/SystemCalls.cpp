#include "system/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorin::posix {

namespace {

// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* ErrorText(char* gnuText, const char*) {
    return gnuText;
}
[[maybe_unused]] const char* ErrorText(int posixResult, const char* buffer) {
    return posixResult == 0 ? buffer : nullptr;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

int OpenFolderAt(int at, const char* name, int flags) {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;  // a regular file that takes nothing and says nothing
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

FileStamp StampOf(const struct stat& st) {
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {.device = static_cast<std::uint64_t>(st.st_dev),
            .inode = static_cast<std::uint64_t>(st.st_ino),
            .size = static_cast<std::int64_t>(st.st_size),
            .modifiedNs = ns(st.st_mtim),
            .changedNs = ns(st.st_ctim)};
}

QString SystemReason(int err) {
    char buffer[256] = {};
    const char* text = ErrorText(::strerror_r(err, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0') return QStringLiteral("error number %1").arg(err);
    return QString::fromLocal8Bit(text);
}

QString WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISCHR(mode)) return QStringLiteral("a character device");
    if (S_ISBLK(mode)) return QStringLiteral("a block device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a regular file");
}

QString CannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("\"%1\" cannot be written: %2").arg(path, reason);
}

QString NotAFileMessage(const QString& path, mode_t mode) {
    return QStringLiteral("\"%1\" is %2, not a file").arg(path, WhatItIs(mode));
}

}  // namespace vorin::posix
