#include "system/SafeSave.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/SystemCalls.h"

namespace vorin {
namespace {

// The calls both file units make (SystemCalls.h).
using namespace posix;

// What a stream gathers before it writes: a rendered level comes a pixel row at a time.
constexpr std::size_t kStreamBufferBytes = 256 * 1024;

// A name for the new content beside the target, hidden, unique enough to be taken with
// O_EXCL, and short enough that a target name at the length limit still leaves room for it.
QByteArray TemporaryName(const QByteArray& folder, const QByteArray& base) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = (folder == "/" ? QByteArray() : folder) + "/." + base.left(200) + '.';
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})];
    return name;
}

// A file system without renameat2's flags says so with one of these.
bool Unsupported(int err) {
    return err == EINVAL || err == ENOSYS || err == ENOTSUP;  // ENOTSUP is EOPNOTSUPP here
}

// Puts from in the place of to only while nothing is there: renameat2 where the file system
// has it, else a second name made with link, which refuses an existing name too, and the
// first name removed. A file system with neither (some network shares) gets a look and a
// rename, which leaves the moment between them open. Gives 0 or the errno (EEXIST:
// something is there).
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno)) return errno;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && !Unsupported(errno)) return errno;
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QString ChangedMessage(const QString& path) {
    return QStringLiteral(
               "\"%1\" was not replaced: it changed after it was read (another program saved "
               "or removed it), and its newer content is kept")
        .arg(path);
}

// The stamp of what the rename swapped out, as far as a rename leaves it: the status change
// time is the rename's own.
bool SameContent(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

// Puts the folder's entries on disk: a rename lasts only once its folder is written too.
void SyncFolderOf(const QByteArray& folder) {
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace {

// The file a save replaces, as the stream finds it when it opens.
struct SaveTarget {
    QByteArray native;               // the name itself, or the final target of its link
    std::optional<struct stat> old;  // the file there, when there is one
};

// The final target of a link, which st then describes.
std::expected<QByteArray, QString> FollowLink(const QString& path, const QByteArray& native,
                                              struct stat& st) {
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) {
        // A link to nothing is refused: the file it names is not the one the user chose.
        if (errno == ENOENT)
            return std::unexpected(CannotWrite(
                path, QStringLiteral("it is a symbolic link to a file that does not exist")));
        return std::unexpected(CannotWrite(path, SystemReason(errno)));
    }
    QByteArray target(real);
    std::free(real);
    if (::stat(target.constData(), &st) != 0)
        return std::unexpected(CannotWrite(path, SystemReason(errno)));
    return target;
}

// The file whose content is replaced: the name itself, or the final target of its link, so
// the rename on commit replaces that file and the link stays a link.
std::expected<SaveTarget, QString> FindSaveTarget(const QString& path, Existing existing) {
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    SaveTarget target{NativeFileName(path), std::nullopt};
    struct stat st {};
    if (::lstat(target.native.constData(), &st) != 0) {
        if (errno != ENOENT) return fail(errno);
        return target;
    }
    if (existing == Existing::Keep)
        return std::unexpected(CannotWrite(path, QStringLiteral("a file of that name is there")));
    if (S_ISLNK(st.st_mode)) {
        auto followed = FollowLink(path, target.native, st);
        if (!followed) return std::unexpected(followed.error());
        target.native = *followed;
    }
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileMessage(path, st.st_mode));
    // The rename would replace a file the user may not write; a read-only file stays so.
    if (::faccessat(AT_FDCWD, target.native.constData(), W_OK, AT_EACCESS) != 0) return fail(errno);
    target.old = st;
    return target;
}

// Makes the new file beside the target with O_EXCL (never an existing file) and with the
// usual rights under the umask. Gives its name and descriptor, or the errno.
std::expected<std::pair<QByteArray, int>, int> CreateTemporary(const QByteArray& folder,
                                                               const QByteArray& base) {
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        QByteArray temporary = TemporaryName(folder, base);
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) return std::pair{std::move(temporary), fd};
        err = errno;
    }
    return std::unexpected(err);
}

// Gives the new file the old one's owner and permission bits; 0 or the errno.
int TakeOverOwnerAndMode(int fd, const struct stat& old) {
    // Owner first (root saving another user's file), as chown clears the set-id bits.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may; the others keep theirs.
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

std::expected<std::unique_ptr<SafeFileStream>, QString> SafeFileStream::Open(
    const QString& path, const FileStamp* stampAsRead, Existing existing) {
    if (const auto problem = FileNameProblem(path)) {
        if (path.isEmpty()) return std::unexpected(*problem);
        return std::unexpected(CannotWrite(path, *problem));
    }
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    const auto target = FindSaveTarget(path, existing);
    if (!target) return std::unexpected(target.error());
    const qsizetype slash = target->native.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : target->native.left(slash == 0 ? 1 : slash);
    const QByteArray base = slash < 0 ? target->native : target->native.mid(slash + 1);
    if (base.isEmpty()) return fail(EISDIR);

    // The handlers are in place before the new file exists, and the signals wait here until
    // its name is in the table: a signal at any moment finds the file to remove.
    const CleanupHandlersInstalled installed;
    const SignalsHeld held;
    auto created = CreateTemporary(folder, base);
    if (!created) return fail(created.error());
    std::unique_ptr<SafeFileStream> file(
        new SafeFileStream(path, target->native, folder, created->first, created->second));
    if (stampAsRead != nullptr) file->stampAsRead_ = *stampAsRead;
    file->existing_ = existing;
    file->existedAtOpen_ = target->old.has_value();
    if (target->old) {
        if (const int err = TakeOverOwnerAndMode(file->fd_, *target->old); err != 0)
            return fail(err);  // the new file is dropped on return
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
      cleanup_(RegisterTemporary(temporary_)) {}

SafeFileStream::~SafeFileStream() {
    if (!committed_) abandon();
}

void SafeFileStream::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    cleanup_.forget();
    temporary_.clear();
}

void SafeFileStream::fail(int err) {
    if (error_.isEmpty()) error_ = CannotWrite(path_, SystemReason(err));
}

std::expected<void, QString> SafeFileStream::write(std::span<const std::uint8_t> bytes) {
    if (!error_.isEmpty()) return std::unexpected(error_);
    if (fd_ < 0) return std::unexpected(CannotWrite(path_, SystemReason(EBADF)));  // written out
    if (buffer_.size() + bytes.size() > kStreamBufferBytes && !flush())
        return std::unexpected(error_);
    if (bytes.size() >= kStreamBufferBytes) {
        if (const int err = WriteAll(fd_, bytes); err != 0) {
            fail(err);
            return std::unexpected(error_);
        }
        return {};
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
}

bool SafeFileStream::flush() {
    if (const int err = WriteAll(fd_, buffer_); err != 0) {
        fail(err);
        return false;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();  // a save of thousands of files keeps no buffer for each
    return true;
}

std::expected<void, QString> SafeFileStream::prepare(Sync sync) {
    if (error_.isEmpty() && fd_ >= 0 && flush()) {
        if (sync == Sync::Now && ::fsync(fd_) != 0) fail(errno);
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

void SafeFileStream::putInPlace(QByteArray* keepOld) {
    // A name that was free when the save began is taken only while it still is: a file that
    // another program made meanwhile is kept, or, where replacing is allowed, replaced as any
    // old file is. No second name is made for an old file that was never there.
    if ((existing_ == Existing::Keep || !existedAtOpen_) && !stampAsRead_) {
        const int err = RenameWithoutReplacing(temporary_, target_);
        if (err == 0) return;
        if (err != EEXIST) return fail(err);
        if (existing_ == Existing::Keep) {
            error_ = CannotWrite(path_, QStringLiteral("a file of that name was made after it was "
                                                       "checked (by another program), and it "
                                                       "is kept"));
            return;
        }
    }
    if (keepOld != nullptr) {
        *keepOld = TemporaryName(folder_, "old");
        if (::link(target_.constData(), keepOld->constData()) != 0) {
            if (errno != ENOENT) return fail(errno);
            keepOld->clear();  // no old file: nothing to put back
        }
    }
    if (stampAsRead_ && keepOld == nullptr) return exchangeIfUnchanged();
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        fail(errno);
        if (keepOld != nullptr && !keepOld->isEmpty()) ::unlink(keepOld->constData());
    }
}

void SafeFileStream::exchangeIfUnchanged() {
    // The last look before the swap: a file saved by another program since it was read stays,
    // rather than being replaced by what was made from its older content.
    struct stat st {};
    if (::stat(target_.constData(), &st) != 0 || StampOf(st) != *stampAsRead_) {
        error_ = ChangedMessage(path_);
        return;
    }
    // The swap leaves no moment between the look and the rename: what it swapped out is looked
    // at afterwards, and swapped back when it is not the file that was read.
    if (::renameat2(AT_FDCWD, temporary_.constData(), AT_FDCWD, target_.constData(),
                    RENAME_EXCHANGE) != 0) {
        if (!Unsupported(errno)) return fail(errno);
        if (::rename(temporary_.constData(), target_.constData()) != 0) fail(errno);
        return;
    }
    if (::stat(temporary_.constData(), &st) == 0 && SameContent(StampOf(st), *stampAsRead_)) {
        ::unlink(temporary_.constData());  // the old content, now replaced
        return;
    }
    error_ = ChangedMessage(path_);
    if (::renameat2(AT_FDCWD, temporary_.constData(), AT_FDCWD, target_.constData(),
                    RENAME_EXCHANGE) != 0) {
        // The newer file stays under the temporary name rather than being removed with it.
        error_ = QStringLiteral(
                     "\"%1\" changed after it was read, and it could not be put back "
                     "(%2): its newer content is in \"%3\"")
                     .arg(path_, SystemReason(errno), FileNameFromNative(temporary_));
        cleanup_.forget();
        temporary_.clear();
    }
}

std::expected<void, QString> SafeFileStream::install(QByteArray* keepOld, SyncFolder syncFolder) {
    if (!prepared_) {
        if (error_.isEmpty()) fail(EBADF);
        abandon();
        return std::unexpected(error_);
    }
    {
        const SignalsHeld held;
        putInPlace(keepOld);
        if (error_.isEmpty()) {
            cleanup_.forget();
            temporary_.clear();
        }
    }
    if (!error_.isEmpty()) {
        abandon();
        return std::unexpected(error_);
    }
    committed_ = true;
    // The rename is only lasting once the folder is on disk too; the save has succeeded anyway.
    if (syncFolder == SyncFolder::Now) SyncFolderOf(folder_);
    return {};
}

std::expected<void, QString> SafeFileStream::commit() {
    if (auto prepared = prepare(); !prepared) return prepared;
    return install();
}

std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes,
                                             const FileStamp* stampAsRead) {
    auto file = SafeFileStream::Open(path, stampAsRead);
    if (!file) return std::unexpected(file.error());
    (*file)->write(bytes);
    return (*file)->commit();
}

namespace {

// Writes out what the new files of a save hold, once for each file system they are on: one
// sync for thousands of files, where a sync each would take a disk's round trip each.
std::expected<void, QString> SyncFileSystems(
    const std::vector<std::unique_ptr<SafeFileStream>>& streams) {
    std::map<std::uint64_t, const SafeFileStream*> systems;
    for (const auto& stream : streams) {
        struct stat st {};
        if (::stat(stream->folder().constData(), &st) == 0)
            systems.try_emplace(static_cast<std::uint64_t>(st.st_dev), stream.get());
    }
    for (const auto& [device, stream] : systems) {
        const int fd = ::open(stream->folder().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int err = fd < 0 ? errno : ::syncfs(fd) != 0 ? errno : 0;
        if (fd >= 0) ::close(fd);
        if (err != 0) return std::unexpected(CannotWrite(stream->path(), SystemReason(err)));
    }
    return {};
}

}  // namespace

std::expected<void, QString> WriteFilesSafely(std::span<const FileToWrite> files) {
    std::vector<std::unique_ptr<SafeFileStream>> streams;
    std::set<QByteArray> targets;
    for (const FileToWrite& f : files) {
        if (!targets.insert(FileKey(f.path)).second)
            return std::unexpected(CannotWrite(
                f.path, QStringLiteral("another output of the same save is that file")));
        auto opened = SafeFileStream::Open(f.path, nullptr, f.existing);
        if (!opened) return std::unexpected(opened.error());
        (*opened)->write(f.bytes);
        // Written and closed at once, so a save of thousands of files holds no descriptor
        // for each; only their names wait for the renames.
        if (auto prepared = (*opened)->prepare(SafeFileStream::Sync::Later); !prepared)
            return prepared;
        streams.push_back(std::move(*opened));
    }
    if (auto synced = SyncFileSystems(streams); !synced) return synced;
    // Replaced files keep a second name until all are in place, to be put back on a failure.
    std::vector<std::pair<QByteArray, QByteArray>> replaced;  // target, its old file or empty
    std::expected<void, QString> result;
    // A signal in the middle would leave some files new and some old: it waits until the end.
    const SignalsHeld held;
    for (auto& stream : streams) {
        QByteArray old;
        result = stream->install(&old, SafeFileStream::SyncFolder::Later);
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
    std::set<QByteArray> folders;
    for (const auto& stream : streams) folders.insert(stream->folder());
    for (const QByteArray& folder : folders) SyncFolderOf(folder);
    return result;
}

}  // namespace vorin
