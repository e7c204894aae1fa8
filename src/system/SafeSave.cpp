#include "system/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "system/FileNames.h"
#include "system/SystemCalls.h"

namespace vorin {
namespace {

// The calls both file units make (SystemCalls.h).
using namespace posix;

// What a stream gathers before it writes: a rendered level comes a pixel row at a time.
constexpr std::size_t kStreamBufferBytes = 256 * 1024;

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

std::expected<std::unique_ptr<SafeFileStream>, QString> SafeFileStream::Open(
    const QString& path, const FileStamp* expected) {
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    const QByteArray native = NativeFileName(path);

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

}  // namespace vorin
