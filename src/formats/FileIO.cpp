#include "formats/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "formats/FileNames.h"

namespace vorin {
namespace {

// What a stream gathers before it writes: a rendered level comes a pixel row at a time.
constexpr std::size_t kStreamBufferBytes = 256 * 1024;

// Closes the descriptor it holds when it goes out of scope.
class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and gives the errno of a failed close (NFS reports write errors there), or 0.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

  private:
    int fd_;
};

QByteArray Native(const QString& path) {
    return NativeFileName(path);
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

// The new files of the saves under way, for the signal handler to remove: it may only use
// what is async-signal-safe, so the names sit in a fixed table of atomic pointers. A save
// beyond the table's size still works; it only leaves its file behind when killed. A save
// of many files holds all its new files at once: the table has room for the most a group
// file holds, and untouched it costs no memory.
constexpr int kCleanupSlots = 1 << 16;
std::atomic<int> gCleanupHint{0};  // where the next free slot most likely is
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<const char*> gCleanupNames[kCleanupSlots];
std::mutex gCleanupMutex;  // guards the handlers' installation, never taken in a handler
int gCleanupUsers = 0;
struct sigaction gPreviousActions[std::size(kCleanupSignals)];

extern "C" void RemoveTemporariesAndExit(int signo) {
    for (auto& slot : gCleanupNames)
        if (const char* name = slot.exchange(nullptr)) ::unlink(name);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (kCleanupSignals[i] != signo) continue;
        // A program with a handler of its own still gets the signal, after the cleanup.
        if (gPreviousActions[i].sa_handler != SIG_DFL) {
            ::sigaction(signo, &gPreviousActions[i], nullptr);
            ::raise(signo);
            return;
        }
    }
    ::_exit(128 + signo);
}

// Installs the handler while at least one save is under way, and puts back what was there
// when the last one ends; a signal the program ignores (nohup) stays ignored.
void UseCleanupHandlers(bool use) {
    const std::lock_guard lock(gCleanupMutex);
    if (use ? gCleanupUsers++ > 0 : --gCleanupUsers > 0) return;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (!use) {
            ::sigaction(kCleanupSignals[i], &gPreviousActions[i], nullptr);
            continue;
        }
        ::sigaction(kCleanupSignals[i], nullptr, &gPreviousActions[i]);
        if (gPreviousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndExit;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

// Keeps the handlers installed for as long as it lives.
struct CleanupHandlersInstalled {
    CleanupHandlersInstalled() { UseCleanupHandlers(true); }
    ~CleanupHandlersInstalled() { UseCleanupHandlers(false); }
    CleanupHandlersInstalled(const CleanupHandlersInstalled&) = delete;
    CleanupHandlersInstalled& operator=(const CleanupHandlersInstalled&) = delete;
};

int RegisterTemporary(const QByteArray& name) {
    const int start = gCleanupHint.load(std::memory_order_relaxed);
    for (int k = 0; k < kCleanupSlots; ++k) {
        const int i = (start + k) % kCleanupSlots;
        const char* empty = nullptr;
        if (gCleanupNames[i].compare_exchange_strong(empty, name.constData())) {
            gCleanupHint.store((i + 1) % kCleanupSlots, std::memory_order_relaxed);
            UseCleanupHandlers(true);
            return i;
        }
    }
    return -1;
}

void ForgetTemporary(int& slot) {
    if (slot < 0) return;
    gCleanupNames[slot].store(nullptr);
    UseCleanupHandlers(false);
    slot = -1;
}

// Holds off the three signals over a rename and the table's update, so that the handler
// never removes a name that has just become the target, nor misses the new file.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signo : kCleanupSignals) sigaddset(&set, signo);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* ErrorText(char* gnuText, const char*) {
    return gnuText;
}
[[maybe_unused]] const char* ErrorText(int posixResult, const char* buffer) {
    return posixResult == 0 ? buffer : nullptr;
}

// The system's own words for an error number, as the system's locale gives them.
QString SystemReason(int err) {
    char buffer[256] = {};
    const char* text = ErrorText(::strerror_r(err, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0') return QStringLiteral("error number %1").arg(err);
    return QString::fromLocal8Bit(text);
}

// What a name that is not a regular file is, for the messages.
QString WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISCHR(mode)) return QStringLiteral("a character device");
    if (S_ISBLK(mode)) return QStringLiteral("a block device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a regular file");
}

bool IsDanglingLink(const QByteArray& native) {
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString CannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("\"%1\" cannot be written: %2").arg(path, reason);
}

QString NotAFileMessage(const QString& path, mode_t mode) {
    return QStringLiteral("\"%1\" is %2, not a file").arg(path, WhatItIs(mode));
}

FileError ReadFailure(const QByteArray& native, int err) {
    if (err == ENOENT) {
        if (IsDanglingLink(native))
            return {FileErrorKind::Missing,
                    QStringLiteral("it is a symbolic link to a file that does not exist")};
        return {FileErrorKind::Missing, QStringLiteral("the file does not exist")};
    }
    return {FileErrorKind::System, SystemReason(err)};
}

FileError NotAFileError(mode_t mode) {
    return {FileErrorKind::NotAFile, QStringLiteral("it is %1, not a file").arg(WhatItIs(mode))};
}

// Writes every byte, through short writes and interruptions. Gives 0 or the errno.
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

// Opens a regular file for writing without ever blocking on or writing into anything else:
// the name is looked at first (a device is not even opened), then the open descriptor is
// checked again in case the name was swapped in between.
std::expected<int, QString> OpenRegularForWriting(const QString& path, int flags) {
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    const QByteArray native = Native(path);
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

// A name for the new content beside the target, hidden, unique enough to be taken with
// O_EXCL, and short enough that a target name at the length limit still leaves room for it.
QByteArray TemporaryName(const QByteArray& folder, const QByteArray& base) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = folder + "/." + base.left(200) + '.';
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})];
    return name;
}

// The name with its folder resolved, so that two spellings of one new file ("b.png",
// "./b.png") compare equal although the file does not exist yet.
QByteArray ResolvedName(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : name.left(slash == 0 ? 1 : slash);
    char* real = ::realpath(folder.constData(), nullptr);
    if (real == nullptr) return name;
    QByteArray resolved(real);
    std::free(real);
    return resolved + '/' + (slash < 0 ? name : name.mid(slash + 1));
}

}  // namespace

std::expected<std::vector<std::uint8_t>, FileError> ReadRegularFile(const QString& path,
                                                                    std::size_t maxBytes,
                                                                    Oversize oversize,
                                                                    FileStamp* stamp) {
    if (path.isEmpty())
        return std::unexpected(
            FileError{FileErrorKind::Missing, QStringLiteral("no file name was given")});
    const QByteArray native = Native(path);

    // Looking before opening keeps devices closed: opening one can have effects of its own.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return std::unexpected(ReadFailure(native, errno));
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));

    // O_NONBLOCK: a pipe swapped in after the look above cannot make the open wait for a writer.
    UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::unexpected(ReadFailure(native, errno));
    if (::fstat(fd.get(), &st) != 0)
        return std::unexpected(FileError{FileErrorKind::System, SystemReason(errno)});
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));

    auto tooLarge = [maxBytes](std::int64_t size) {
        return std::unexpected(
            FileError{FileErrorKind::TooLarge,
                      QStringLiteral("it holds %1 bytes, more than the %2 that can be read")
                          .arg(size)
                          .arg(static_cast<qulonglong>(maxBytes)),
                      size});
    };
    const auto statSize = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    if (oversize == Oversize::Refuse && statSize > maxBytes) return tooLarge(st.st_size);

    // One byte past the limit tells a file that grew since fstat from one that fits.
    const bool probe =
        oversize == Oversize::Refuse && maxBytes < std::numeric_limits<std::size_t>::max();
    const std::size_t limit = probe ? maxBytes + 1 : maxBytes;
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(statSize, limit)));
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t have = 0;
    while (have < limit) {
        const std::size_t want = std::min(kChunk, limit - have);
        if (data.capacity() < have + want)  // grow by hand so capacity never passes the limit
            data.reserve(std::min(limit, std::max(have + want, data.capacity() * 2)));
        data.resize(have + want);
        const ssize_t n = ::read(fd.get(), data.data() + have, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError{FileErrorKind::System, SystemReason(errno)});
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    data.resize(have);
    if (probe && have > maxBytes)
        return tooLarge(std::max<std::int64_t>(st.st_size, static_cast<std::int64_t>(have)));
    if (stamp != nullptr) {
        if (::fstat(fd.get(), &st) != 0)
            return std::unexpected(FileError{FileErrorKind::System, SystemReason(errno)});
        *stamp = StampOf(st);
    }
    return data;
}

std::expected<std::unique_ptr<SafeFileStream>, QString> SafeFileStream::Open(
    const QString& path, const FileStamp* expected) {
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    const QByteArray native = Native(path);

    // The file whose content is replaced: the name itself, or the final target of its link,
    // so the rename on commit replaces that file and the link stays a link.
    QByteArray target = native;
    struct stat st {};
    bool exists = false;
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char* real = ::realpath(native.constData(), nullptr);
            if (real == nullptr) {
                // A link to nothing is refused: the file it names is not the one the user chose.
                if (errno == ENOENT)
                    return std::unexpected(CannotWrite(
                        path,
                        QStringLiteral("it is a symbolic link to a file that does not exist")));
                return fail(errno);
            }
            target = QByteArray(real);
            std::free(real);
            if (::stat(target.constData(), &st) != 0) return fail(errno);
        }
        if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileMessage(path, st.st_mode));
        exists = true;
        // The rename would replace a file the user may not write; a read-only file stays so.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return fail(errno);
    } else if (errno != ENOENT) {
        return fail(errno);
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash == 0 ? 1 : slash);
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
    if (base.isEmpty()) return fail(EISDIR);

    // The handlers are in place before the new file exists, and the signals wait here until
    // its name is in the table: a signal at any moment finds the file to remove.
    const CleanupHandlersInstalled installed;
    const SignalsHeld held;
    // Created with O_EXCL (never an existing file) and with the usual rights under the umask.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder == "/" ? QByteArray() : folder, base);
        fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(errno);
    std::unique_ptr<SafeFileStream> file(new SafeFileStream(path, target, folder, temporary, fd));
    if (expected != nullptr) file->expected_ = *expected;
    if (exists) {
        // Owner first (root saving another user's file), as chown clears the set-id bits.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(fd, st.st_uid, st.st_gid);  // only root may; others keep theirs
        if (::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);  // dropped on return
    }
    return file;
}

SafeFileStream::SafeFileStream(QString path, QByteArray target, QByteArray folder,
                               QByteArray temporary, int fd)
    : path_(std::move(path)),
      target_(std::move(target)),
      folder_(std::move(folder)),
      temporary_(std::move(temporary)),
      fd_(fd),
      cleanupSlot_(RegisterTemporary(temporary_)) {}

SafeFileStream::~SafeFileStream() {
    if (!committed_) abandon();
}

void SafeFileStream::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    ForgetTemporary(cleanupSlot_);
    temporary_.clear();
}

void SafeFileStream::fail(int err) {
    if (error_.isEmpty()) error_ = CannotWrite(path_, SystemReason(err));
}

bool SafeFileStream::write(std::span<const std::uint8_t> bytes) {
    if (!error_.isEmpty() || fd_ < 0) return false;
    if (buffer_.size() + bytes.size() > kStreamBufferBytes && !flush()) return false;
    if (bytes.size() >= kStreamBufferBytes) {
        if (const int err = WriteAll(fd_, bytes); err != 0) {
            fail(err);
            return false;
        }
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool SafeFileStream::flush() {
    if (const int err = WriteAll(fd_, buffer_); err != 0) {
        fail(err);
        return false;
    }
    buffer_.clear();
    return true;
}

std::expected<void, QString> SafeFileStream::prepare() {
    if (error_.isEmpty() && fd_ >= 0 && flush()) {
        if (::fsync(fd_) != 0) fail(errno);
        if (error_.isEmpty() && ::close(std::exchange(fd_, -1)) != 0) fail(errno);
    } else if (error_.isEmpty()) {
        fail(EBADF);
    }
    if (!error_.isEmpty()) {
        abandon();
        return std::unexpected(error_);
    }
    prepared_ = true;
    return {};
}

std::expected<void, QString> SafeFileStream::install(QByteArray* keepOld) {
    if (!prepared_) {
        if (error_.isEmpty()) fail(EBADF);
        abandon();
        return std::unexpected(error_);
    }
    {
        const SignalsHeld held;
        // The last look before the rename: a file saved by another program since it was read
        // stays, rather than being replaced by what was made from its older content.
        if (expected_) {
            struct stat st {};
            if (::stat(target_.constData(), &st) != 0 || StampOf(st) != *expected_)
                error_ = QStringLiteral(
                             "\"%1\" was not replaced: it changed after it was read (another "
                             "program saved or removed it), and its newer content is kept")
                             .arg(path_);
        }
        if (error_.isEmpty() && keepOld != nullptr) {
            *keepOld = TemporaryName(folder_ == "/" ? QByteArray() : folder_, "old");
            if (::link(target_.constData(), keepOld->constData()) != 0) {
                if (errno != ENOENT) fail(errno);
                keepOld->clear();  // no old file: nothing to put back
            }
        }
        if (error_.isEmpty() && ::rename(temporary_.constData(), target_.constData()) != 0) {
            fail(errno);
            if (keepOld != nullptr && !keepOld->isEmpty()) ::unlink(keepOld->constData());
        }
        if (error_.isEmpty()) {
            ForgetTemporary(cleanupSlot_);
            temporary_.clear();
        }
    }
    if (!error_.isEmpty()) {
        abandon();
        return std::unexpected(error_);
    }
    committed_ = true;
    // The rename is only lasting once the folder is on disk too; the save has succeeded anyway.
    if (const int dirFd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

std::expected<void, QString> SafeFileStream::commit() {
    if (auto prepared = prepare(); !prepared) return prepared;
    return install();
}

std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes,
                                             const FileStamp* expected) {
    auto file = SafeFileStream::Open(path, expected);
    if (!file) return std::unexpected(file.error());
    (*file)->write(bytes);
    return (*file)->commit();
}

std::expected<void, QString> WriteFilesSafely(std::span<const FileToWrite> files) {
    std::vector<std::unique_ptr<SafeFileStream>> streams;
    std::set<QByteArray> targets;
    for (const FileToWrite& f : files) {
        auto opened = SafeFileStream::Open(f.path);
        if (!opened) return std::unexpected(opened.error());
        if (!targets.insert(ResolvedName((*opened)->target())).second)
            return std::unexpected(CannotWrite(
                f.path, QStringLiteral("another output of the same save is that file")));
        (*opened)->write(f.bytes);
        // Written and closed at once, so a save of thousands of files holds no descriptor
        // for each; only their names wait for the renames.
        if (auto prepared = (*opened)->prepare(); !prepared) return prepared;
        streams.push_back(std::move(*opened));
    }
    // Replaced files keep a second name until all are in place, to be put back on a failure.
    std::vector<std::pair<QByteArray, QByteArray>> replaced;  // target, its old file or empty
    std::expected<void, QString> result;
    // A signal in the middle would leave some files new and some old: it waits until the end.
    const SignalsHeld held;
    for (auto& stream : streams) {
        QByteArray old;
        result = stream->install(&old);
        if (!result) break;
        replaced.emplace_back(stream->target(), old);
    }
    for (const auto& [target, old] : replaced) {
        if (result) {
            if (!old.isEmpty()) ::unlink(old.constData());
        } else if (old.isEmpty()) {
            ::unlink(target.constData());
        } else {
            ::rename(old.constData(), target.constData());
        }
    }
    return result;
}

std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes) {
    const auto opened = OpenRegularForWriting(path, O_WRONLY);
    if (!opened) return std::unexpected(opened.error());
    UniqueFd fd(*opened);
    if (const int err = WriteAll(fd.get(), bytes); err != 0)
        return std::unexpected(CannotWrite(path, SystemReason(err)));
    // Written over in place and cut behind the new end only when the old file was longer:
    // the sprite bitmaps are rewritten at every start-up with the same size, and a file
    // truncated to nothing first has its blocks freed and its write-out started on close,
    // which costs more than the whole import.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(CannotWrite(path, SystemReason(errno)));
    if (static_cast<std::uint64_t>(st.st_size) > bytes.size() &&
        ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        return std::unexpected(CannotWrite(path, SystemReason(errno)));
    if (const int err = fd.close(); err != 0)
        return std::unexpected(CannotWrite(path, SystemReason(err)));
    return {};
}

bool OverwriteFileStart(const QString& path, std::span<const std::uint8_t> bytes) {
    const auto opened = OpenRegularForWriting(path, O_WRONLY);
    if (!opened) return false;
    UniqueFd fd(*opened);
    return WriteAll(fd.get(), bytes) == 0 && fd.close() == 0;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return !a.isEmpty() && !b.isEmpty() && ::stat(Native(a).constData(), &sa) == 0 &&
           ::stat(Native(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::expected<QString, QString> CanonicalPath(const QString& path) {
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    const QByteArray native = Native(path);
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) return std::unexpected(ReadFailure(native, errno).reason);
    const QString canonical = FileNameFromNative(QByteArray(real));
    std::free(real);
    return canonical;
}

}  // namespace vorin
