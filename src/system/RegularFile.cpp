#include "system/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QByteArrayList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "system/FileNames.h"
#include "system/SystemCalls.h"

namespace vorin {
namespace {

// The calls both file units make (SystemCalls.h).
using namespace posix;

bool IsDanglingLink(const QByteArray& native) {
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

FileError SystemFailure(int err) {
    return {FileErrorKind::System, SystemReason(err)};
}

FileError ReadFailure(const QByteArray& native, int err) {
    if (err == ENOENT) {
        if (IsDanglingLink(native))
            return {FileErrorKind::Missing,
                    QStringLiteral("it is a symbolic link to a file that does not exist")};
        return {FileErrorKind::Missing, QStringLiteral("the file does not exist")};
    }
    return SystemFailure(err);
}

FileError NotAFileError(mode_t mode) {
    return {FileErrorKind::NotAFile, QStringLiteral("it is %1, not a file").arg(WhatItIs(mode))};
}

FileError TooLargeError(std::int64_t size, std::size_t maxBytes) {
    return {FileErrorKind::TooLarge,
            QStringLiteral("it holds %1 bytes, more than the %2 that can be read")
                .arg(size)
                .arg(static_cast<qulonglong>(maxBytes)),
            size};
}

// Reads from fd until its end or until limit bytes are in; sizeHint (the size fstat gave)
// sets the first reservation. The buffer grows by hand, so its capacity never passes limit.
std::expected<std::vector<std::uint8_t>, FileError> ReadUpTo(int fd, std::size_t limit,
                                                             std::uint64_t sizeHint) {
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(sizeHint, limit)));
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t have = 0;
    while (have < limit) {
        const std::size_t want = std::min(kChunk, limit - have);
        if (data.capacity() < have + want)
            data.reserve(std::min(limit, std::max(have + want, data.capacity() * 2)));
        data.resize(have + want);
        const ssize_t n = ::read(fd, data.data() + have, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(SystemFailure(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    data.resize(have);
    return data;
}

// Opens a regular file for writing without ever blocking on or writing into anything else:
// the name is looked at first (a device is not even opened), then the open descriptor is
// checked again in case the name was swapped in between.
std::expected<int, QString> OpenRegularForWriting(const QString& path, int flags) {
    if (const auto problem = FileNameProblem(path))
        return std::unexpected(CannotWrite(path, *problem));
    const QByteArray native = NativeFileName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileMessage(path, st.st_mode));
    } else if (errno != ENOENT) {
        return std::unexpected(CannotWrite(path, SystemReason(errno)));
    }
    const int fd =
        ::open(native.constData(), flags | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return std::unexpected(CannotWrite(path, SystemReason(errno)));
    const bool looked = ::fstat(fd, &st) == 0;
    const QString problem = !looked                ? CannotWrite(path, SystemReason(errno))
                            : !S_ISREG(st.st_mode) ? NotAFileMessage(path, st.st_mode)
                                                   : QString();
    if (problem.isEmpty()) return fd;
    ::close(fd);
    return std::unexpected(problem);
}

// The real path of an existing name, links followed; nothing for a name that is not there, a
// link to nothing, a loop of links or a folder that may not be searched.
std::optional<QByteArray> RealPath(const QByteArray& native) {
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) return std::nullopt;
    QByteArray path(real);
    std::free(real);
    return path;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& part) {
    return folder.endsWith('/') ? folder + part : folder + '/' + part;
}

QByteArray ParentOf(QByteArray folder) {
    const qsizetype slash = folder.lastIndexOf('/');
    folder.truncate(slash <= 0 ? 1 : slash);
    return folder;
}

// A name as the system resolves it once the missing folders on its way are made: an existing
// part through its links, a ".." after a part to be made undoes that part (the folder made
// there is a real folder), and one after an existing folder leads to its real parent.
struct ResolvedName {
    QByteArray path;
    bool exists = false;  // every part is there; else the parts past the last one are to be made
};

std::optional<ResolvedName> ResolveToBe(const QByteArray& native) {
    // Most names are there, or lie in a folder that is: the system resolves them in one go,
    // and only a name through folders still to be made is walked a part at a time.
    if (auto real = RealPath(native)) return ResolvedName{*real, true};
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray last = native.mid(slash + 1);
    if (!last.isEmpty() && last != "." && last != "..") {
        if (auto real = RealPath(slash < 0 ? QByteArray(".") : native.left(slash == 0 ? 1 : slash)))
            return ResolvedName{Joined(*real, last), false};
    }
    auto start = RealPath(native.startsWith('/') ? QByteArray("/") : QByteArray("."));
    if (!start) return std::nullopt;
    QByteArray known = *start;
    QByteArrayList toMake;
    for (const QByteArray& part : native.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (toMake.isEmpty())
                known = ParentOf(known);
            else
                toMake.removeLast();
            continue;
        }
        const auto real = toMake.isEmpty() ? RealPath(Joined(known, part)) : std::nullopt;
        if (real)
            known = *real;
        else
            toMake << part;
    }
    if (toMake.isEmpty()) return ResolvedName{known, true};
    return ResolvedName{Joined(known, toMake.join('/')), false};
}

}  // namespace

std::expected<std::vector<std::uint8_t>, FileError> ReadRegularFile(const QString& path,
                                                                    std::size_t maxBytes,
                                                                    Oversize oversize,
                                                                    FileStamp* stamp) {
    if (const auto problem = FileNameProblem(path))
        return std::unexpected(
            FileError{path.isEmpty() ? FileErrorKind::Missing : FileErrorKind::System, *problem});
    const QByteArray native = NativeFileName(path);

    // Looking before opening keeps devices closed: opening one can have effects of its own.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return std::unexpected(ReadFailure(native, errno));
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));

    // O_NONBLOCK: a pipe swapped in after the look above cannot make the open wait for a writer.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::unexpected(ReadFailure(native, errno));
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(SystemFailure(errno));
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));

    const auto statSize = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    if (oversize == Oversize::Refuse && statSize > maxBytes)
        return std::unexpected(TooLargeError(st.st_size, maxBytes));

    // One byte past the limit tells a file that grew since fstat from one that fits.
    const bool probe =
        oversize == Oversize::Refuse && maxBytes < std::numeric_limits<std::size_t>::max();
    auto data = ReadUpTo(fd.get(), probe ? maxBytes + 1 : maxBytes, statSize);
    if (!data) return data;
    if (probe && data->size() > maxBytes)
        return std::unexpected(TooLargeError(
            std::max<std::int64_t>(st.st_size, static_cast<std::int64_t>(data->size())), maxBytes));
    if (stamp != nullptr) {
        if (::fstat(fd.get(), &st) != 0) return std::unexpected(SystemFailure(errno));
        *stamp = StampOf(st);
    }
    return data;
}

std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes) {
    const auto opened = OpenRegularForWriting(path, O_WRONLY);
    if (!opened) return std::unexpected(opened.error());
    UniqueFd fd(*opened);
    if (const int err = WriteAll(fd.get(), bytes); err != 0)
        return std::unexpected(CannotWrite(path, SystemReason(err)));
    // Written over in place and cut behind the new end only when the old file was longer:
    // a sprite bitmap that changed is rewritten at its old size, and a file truncated to
    // nothing first has its blocks freed and its write-out started on close, which costs
    // more than the whole import.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(CannotWrite(path, SystemReason(errno)));
    if (static_cast<std::uint64_t>(st.st_size) > bytes.size() &&
        ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        return std::unexpected(CannotWrite(path, SystemReason(errno)));
    if (const int err = fd.close(); err != 0)
        return std::unexpected(CannotWrite(path, SystemReason(err)));
    return {};
}

bool FileHoldsExactly(const QString& path, std::span<const std::uint8_t> bytes) {
    if (FileNameProblem(path)) return false;
    const QByteArray native = NativeFileName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != bytes.size())
        return false;
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::uint8_t chunk[4096];
    std::size_t have = 0;
    // One byte past the end must read as the end: the file may have grown since stat.
    while (have <= bytes.size()) {
        const std::size_t want = std::min(sizeof chunk, bytes.size() + 1 - have);
        const ssize_t n = ::read(fd.get(), chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return have == bytes.size();
        const auto got = static_cast<std::size_t>(n);
        if (have + got > bytes.size() || std::memcmp(chunk, bytes.data() + have, got) != 0)
            return false;
        have += got;
    }
    return false;
}

std::expected<bool, QString> WriteFileIfDifferent(const QString& path,
                                                  std::span<const std::uint8_t> bytes) {
    if (FileHoldsExactly(path, bytes)) return false;
    if (auto written = WriteFilePlain(path, bytes); !written)
        return std::unexpected(written.error());
    return true;
}

std::expected<void, QString> OverwriteFileStart(const QString& path,
                                                std::span<const std::uint8_t> bytes) {
    const auto opened = OpenRegularForWriting(path, O_WRONLY);
    if (!opened) return std::unexpected(opened.error());
    UniqueFd fd(*opened);
    int err = WriteAll(fd.get(), bytes);
    if (err == 0) err = fd.close();
    if (err != 0) return std::unexpected(CannotWrite(path, SystemReason(err)));
    return {};
}

bool SameFile(const QString& a, const QString& b) {
    const QByteArray key = FileKey(a);
    return KeyOfExistingFile(key) && key == FileKey(b);
}

std::expected<QString, QString> CanonicalPath(const QString& path) {
    if (const auto problem = FileNameProblem(path)) return std::unexpected(*problem);
    const QByteArray native = NativeFileName(path);
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) return std::unexpected(ReadFailure(native, errno).reason);
    const QString canonical = FileNameFromNative(QByteArray(real));
    std::free(real);
    return canonical;
}

NameKind KindOf(const QString& path) {
    if (FileNameProblem(path)) return NameKind::Nothing;
    const QByteArray native = NativeFileName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0)
        return S_ISREG(st.st_mode)   ? NameKind::File
               : S_ISDIR(st.st_mode) ? NameKind::Folder
                                     : NameKind::Other;
    // A link to nothing or a loop of links is there, as something that is no file.
    return ::lstat(native.constData(), &st) == 0 ? NameKind::Other : NameKind::Nothing;
}

QString ResolvedPath(const QString& path) {
    if (FileNameProblem(path)) return path;
    const auto resolved = ResolveToBe(NativeFileName(path));
    return resolved ? FileNameFromNative(resolved->path) : path;
}

QByteArray FileKey(const QString& path) {
    const QByteArray native = NativeFileName(path);
    const auto resolved = FileNameProblem(path) ? std::nullopt : ResolveToBe(native);
    if (!resolved) return "name " + native;  // nothing to resolve it from
    struct stat st {};
    if (resolved->exists && ::stat(resolved->path.constData(), &st) == 0)
        return "file " + QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ' ' +
               QByteArray::number(static_cast<qulonglong>(st.st_ino));
    return "name " + resolved->path;
}

std::vector<QByteArray> FileKeys(const QStringList& paths) {
    // The files of a command mostly share a folder (an unpack's thousands): each folder is
    // resolved once, and a name in it that is not there yet needs one look of its own.
    std::map<QByteArray, std::optional<ResolvedName>> folders;
    std::vector<QByteArray> keys;
    keys.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        const QByteArray native = NativeFileName(path);
        const qsizetype slash = native.lastIndexOf('/');
        const QByteArray last = native.mid(slash + 1);
        if (FileNameProblem(path) || last.isEmpty() || last == "." || last == "..") {
            keys.push_back(FileKey(path));
            continue;
        }
        const QByteArray folder = slash < 0 ? QByteArray(".") : native.left(slash == 0 ? 1 : slash);
        auto [at, added] = folders.try_emplace(folder);
        if (added) at->second = ResolveToBe(folder);
        const std::optional<ResolvedName>& resolved = at->second;
        if (!resolved) {
            keys.push_back(FileKey(path));
            continue;
        }
        const QByteArray full = Joined(resolved->path, last);
        struct stat st {};
        if (!resolved->exists || (::lstat(full.constData(), &st) != 0 && errno == ENOENT))
            keys.push_back("name " + full);
        else
            keys.push_back(FileKey(path));  // there: its device and inode, links followed
    }
    return keys;
}

bool KeyOfExistingFile(const QByteArray& key) {
    return key.startsWith("file ");
}

}  // namespace vorin
