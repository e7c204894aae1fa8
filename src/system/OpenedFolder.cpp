/*
 * Opens a folder once and compares files in it with expected bytes given in two parts.
 * holdsExactly rules out a wrong type or size before it opens the file, then reads it in chunks
 * that SameBytesAt checks against the parts. A failed call also answers false, so false does not
 * tell a missing file from a different one.
 */
#include "system/OpenedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/FileNames.h"
#include "system/SystemCalls.h"

namespace vorin {
namespace {

// Whether the n bytes read at offset are those that head then tail hold there.
bool SameBytesAt(const std::uint8_t* got, std::size_t n, std::size_t offset,
                 std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail) {
    // A chunk may straddle the two parts: with a 10-byte head, 5 bytes at offset 8 compare 2 with
    // the head's end and 3 with the tail's start. The caller has already checked that the chunk
    // ends within both.
    if (offset < head.size()) {
        const std::size_t inHead = std::min(n, head.size() - offset);
        if (std::memcmp(got, head.data() + offset, inHead) != 0) return false;
        got += inHead;
        n -= inHead;
        offset += inHead;
    }
    return n == 0 || std::memcmp(got, tail.data() + (offset - head.size()), n) == 0;
}

}  // namespace

OpenedFolder::OpenedFolder(const QString& path)
    : fd_(FileNameProblem(path)
              ? -1
              : ::open(NativeFileName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

OpenedFolder::~OpenedFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool OpenedFolder::holdsExactly(const char* name, std::span<const std::uint8_t> head,
                                std::span<const std::uint8_t> tail) const {
    const std::size_t size = head.size() + tail.size();
    struct stat st {};
    if (fd_ < 0 || ::fstatat(fd_, name, &st, 0) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != size)
        return false;
    // The name may lead to something else since fstatat, so O_NONBLOCK keeps a pipe from stalling
    // the open, and the type is checked again on the descriptor.
    posix::UniqueFd fd(::openat(fd_, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::uint8_t chunk[4096];
    std::size_t have = 0;
    // One byte past the end must read as the end: the file may have grown since fstatat.
    while (have <= size) {
        // For 5000 bytes the requests are 4096, 905 and, after 904 arrive, 1, which must give 0.
        const std::size_t want = std::min(sizeof chunk, size + 1 - have);
        const ssize_t n = ::read(fd.get(), chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return have == size;
        const auto got = static_cast<std::size_t>(n);
        if (have + got > size || !SameBytesAt(chunk, got, have, head, tail)) return false;
        have += got;
    }
    return false;
}

}  // namespace vorin
