#include "system/SafeSave.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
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

// A file system without renameat2's flags says so with one of these.
bool Unsupported(int err) {
    return err == EINVAL || err == ENOSYS || err == ENOTSUP;  // ENOTSUP is EOPNOTSUPP here
}

// Puts from in the place of to only while nothing is there: renameat2 where the file system
// has it, else a second name made with link, which refuses an existing name too, and the
// first name removed. A file system with neither (some network shares) gets a look and a
// rename, which leaves the moment between them open. Gives 0 or the errno (EEXIST:
// something is there).
int RenameWithoutReplacing(int fromDir, const QByteArray& from, int toDir, const QByteArray& to) {
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno)) return errno;
    if (::linkat(fromDir, from.constData(), toDir, to.constData(), 0) == 0) {
        ::unlinkat(fromDir, from.constData(), 0);
        return 0;
    }
    if (errno != EPERM && !Unsupported(errno)) return errno;
    struct stat st {};
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fromDir, from.constData(), toDir, to.constData()) == 0 ? 0 : errno;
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

// Puts the folder's entries on disk: a rename lasts only once its folder is written too. A
// folder held by its place alone cannot be synced, and is left to the system.
void SyncFolderEntries(const HeldFolder& folder) {
    (void)::fsync(folder.fd());
}

// A path as the folder it lies in and its name there.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& native) {
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0) return {QByteArray("."), native};
    return {native.left(slash == 0 ? 1 : slash), native.mid(slash + 1)};
}

// The file a save replaces, as the stream finds it when it opens.
struct SaveTarget {
    std::shared_ptr<HeldFolder> folder;  // the name's folder, or the final target's
    QByteArray name;
    std::optional<struct stat> old;  // the file there, when there is one
};

// The final target of a link, which st then describes. The system follows the links from
// the held folder; the folder the target lies in is then held in turn, and the name in it is
// checked to be the file the links led to.
std::expected<SaveTarget, QString> FollowLink(const QString& path, const SaveTarget& link,
                                              struct stat& st) {
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    const int fd = ::openat(link.folder->fd(), link.name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        // A link to nothing is refused: the file it names is not the one the user chose.
        if (errno == ENOENT)
            return std::unexpected(CannotWrite(
                path, QStringLiteral("it is a symbolic link to a file that does not exist")));
        return fail(errno);
    }
    const UniqueFd target(fd);
    struct stat found {};
    char real[4096];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(self.constData(), real, sizeof real);
    if (::fstat(fd, &found) != 0 || n <= 0 || n == ssize_t{sizeof real} || real[0] != '/')
        return fail(n < 0 ? errno : ENOENT);
    const auto [folderName, name] = SplitPath(QByteArray(real, n));
    auto folder = HeldFolder::Open(folderName);
    if (!folder) return fail(folder.error());
    if (::fstatat((*folder)->fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_dev != found.st_dev || st.st_ino != found.st_ino)
        return std::unexpected(
            CannotWrite(path, QStringLiteral("its link changed while it was followed")));
    return SaveTarget{std::move(*folder), name, std::nullopt};
}

// The file whose content is replaced: the name itself, or the final target of its link, so
// the rename on commit replaces that file and the link stays a link.
std::expected<SaveTarget, QString> FindSaveTarget(const QString& path, SaveTarget target,
                                                  Existing existing) {
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    struct stat st {};
    if (::fstatat(target.folder->fd(), target.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return fail(errno);
        return target;
    }
    if (existing == Existing::Keep)
        return std::unexpected(CannotWrite(path, QStringLiteral("a file of that name is there")));
    if (S_ISLNK(st.st_mode)) {
        auto followed = FollowLink(path, target, st);
        if (!followed) return std::unexpected(followed.error());
        target = std::move(*followed);
    }
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileMessage(path, st.st_mode));
    // The rename would replace a file the user may not write; a read-only file stays so.
    if (::faccessat(target.folder->fd(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    target.old = st;
    return target;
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

// The input that the save's target is, or nothing.
const InputFile* InputAt(std::span<const InputFile> inputs, const struct stat& st) {
    for (const InputFile& input : inputs)
        if (input.device == static_cast<std::uint64_t>(st.st_dev) &&
            input.inode == static_cast<std::uint64_t>(st.st_ino))
            return &input;
    return nullptr;
}

}  // namespace

QString OverInputProblem(const QString& output, const QString& input) {
    return QStringLiteral("\"%1\" would be written over its own input \"%2\"").arg(output, input);
}

QString AsOneFileProblem(const QString& a, const QString& b) {
    return QStringLiteral("\"%1\" and \"%2\" would be written as one file").arg(a, b);
}

std::vector<InputFile> LookAtInputs(const QStringList& paths) {
    std::vector<InputFile> inputs;
    for (const QString& path : paths) {
        struct stat st {};
        if (::stat(NativeFileName(path).constData(), &st) == 0)
            inputs.push_back({path, static_cast<std::uint64_t>(st.st_dev),
                              static_cast<std::uint64_t>(st.st_ino)});
    }
    return inputs;
}

std::expected<std::unique_ptr<SafeFileStream>, QString> SafeFileStream::Open(
    const QString& path, const FileStamp* stampAsRead, Existing existing,
    const QStringList& inputs) {
    if (const auto problem = FileNameProblem(path)) {
        if (path.isEmpty()) return std::unexpected(*problem);
        return std::unexpected(CannotWrite(path, *problem));
    }
    const auto [folderName, name] = SplitPath(NativeFileName(path));
    if (name.isEmpty()) return std::unexpected(CannotWrite(path, SystemReason(EISDIR)));
    auto folder = HeldFolder::Open(folderName);
    if (!folder) return std::unexpected(CannotWrite(path, SystemReason(folder.error())));
    return OpenIn(path, std::move(*folder), name, stampAsRead, existing, LookAtInputs(inputs));
}

std::expected<std::unique_ptr<SafeFileStream>, QString> SafeFileStream::OpenIn(
    const QString& path, std::shared_ptr<HeldFolder> folder, const QByteArray& name,
    const FileStamp* stampAsRead, Existing existing, std::span<const InputFile> inputs) {
    auto fail = [&path](int err) { return std::unexpected(CannotWrite(path, SystemReason(err))); };
    const auto target = FindSaveTarget(path, {std::move(folder), name, std::nullopt}, existing);
    if (!target) return std::unexpected(target.error());
    if (const InputFile* input = target->old ? InputAt(inputs, *target->old) : nullptr)
        return std::unexpected(OverInputProblem(path, input->path));
    // The handlers are in place before the new file exists, and the signals wait here until
    // its name is in the table: a signal at any moment finds the file to remove.
    const CleanupHandlersInstalled installed;
    const SignalsHeld held;
    auto created = target->folder->createTemporary();
    if (!created) return fail(created.error());
    std::unique_ptr<SafeFileStream> file(
        new SafeFileStream(path, target->folder, target->name, created->first, created->second));
    if (stampAsRead != nullptr) file->stampAsRead_ = *stampAsRead;
    file->existing_ = existing;
    file->existedAtOpen_ = target->old.has_value();
    if (target->old)
        file->key_ = {target->old->st_dev, target->old->st_ino, QByteArray()};
    else
        file->key_ = {target->folder->device(), target->folder->inode(), target->name};
    if (target->old) {
        if (const int err = TakeOverOwnerAndMode(file->fd_, *target->old); err != 0)
            return fail(err);  // the new file is dropped on return
    }
    return file;
}

SafeFileStream::SafeFileStream(QString path, std::shared_ptr<HeldFolder> folder, QByteArray name,
                               QByteArray temporary, int fd)
    : path_(std::move(path)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      temporary_(std::move(temporary)),
      fd_(fd),
      cleanup_(RegisterTemporary(folder_->runFd(), temporary_)) {}

SafeFileStream::~SafeFileStream() {
    if (!committed_) abandon();
}

// The new file's name is no longer in the run folder: renamed into place, or removed.
void SafeFileStream::dropTemporaryName() {
    if (temporary_.isEmpty()) return;
    cleanup_.forget();
    temporary_.clear();
    folder_->release();
}

void SafeFileStream::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlinkat(folder_->runFd(), temporary_.constData(), 0);
    dropTemporaryName();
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
    const int run = folder_->runFd(), at = folder_->fd();
    // A name that was free when the save began is taken only while it still is: a file that
    // another program made meanwhile is kept, or, where replacing is allowed, replaced as any
    // old file is. No second name is made for an old file that was never there.
    if ((existing_ == Existing::Keep || !existedAtOpen_) && !stampAsRead_) {
        const int err = RenameWithoutReplacing(run, temporary_, at, name_);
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
        auto reserved = folder_->reserveName();
        if (!reserved) return fail(reserved.error());
        *keepOld = *reserved;
        if (::linkat(at, name_.constData(), run, keepOld->constData(), 0) != 0) {
            const int err = errno;
            keepOld->clear();  // no old file: nothing to put back
            folder_->release();
            if (err != ENOENT) return fail(err);
        }
    }
    if (stampAsRead_ && keepOld == nullptr) return exchangeIfUnchanged();
    if (::renameat(run, temporary_.constData(), at, name_.constData()) != 0) {
        fail(errno);
        if (keepOld != nullptr && !keepOld->isEmpty()) {
            ::unlinkat(run, keepOld->constData(), 0);
            keepOld->clear();
            folder_->release();
        }
    }
}

void SafeFileStream::exchangeIfUnchanged() {
    const int run = folder_->runFd(), at = folder_->fd();
    // The last look before the swap: a file saved by another program since it was read stays,
    // rather than being replaced by what was made from its older content.
    struct stat st {};
    if (::fstatat(at, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        StampOf(st) != *stampAsRead_) {
        error_ = ChangedMessage(path_);
        return;
    }
    // The swap leaves no moment between the look and the rename: what it swapped out is looked
    // at afterwards, and swapped back when it is not the file that was read.
    if (::renameat2(run, temporary_.constData(), at, name_.constData(), RENAME_EXCHANGE) != 0) {
        if (!Unsupported(errno)) return fail(errno);
        if (::renameat(run, temporary_.constData(), at, name_.constData()) != 0) fail(errno);
        return;
    }
    if (::fstatat(run, temporary_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameContent(StampOf(st), *stampAsRead_)) {
        ::unlinkat(run, temporary_.constData(), 0);  // the old content, now replaced
        return;
    }
    error_ = ChangedMessage(path_);
    if (::renameat2(run, temporary_.constData(), at, name_.constData(), RENAME_EXCHANGE) != 0)
        keepNewer();
}

// The newer file could not be swapped back: it stays beside its name rather than being
// removed with the run folder, and the message says where.
void SafeFileStream::keepNewer() {
    const int err = errno;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray kept = '.' + name_.left(200) + '.';
    for (int i = 0; i < 8; ++i)
        kept += kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})];
    const bool moved =
        RenameWithoutReplacing(folder_->runFd(), temporary_, folder_->fd(), kept) == 0;
    const QByteArray shown = moved ? folder_->native() + '/' + kept : QByteArray();
    error_ = QStringLiteral(
                 "\"%1\" changed after it was read, and it could not be put back "
                 "(%2): its newer content is in \"%3\"")
                 .arg(path_, SystemReason(err), FileNameFromNative(shown));
    if (moved) dropTemporaryName();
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
            // From the first file in place on, a signal no longer undoes the save.
            MarkLanded();
            dropTemporaryName();
        }
    }
    if (!error_.isEmpty()) {
        abandon();
        return std::unexpected(error_);
    }
    committed_ = true;
    // The rename is only lasting once the folder is on disk too; the save has succeeded anyway.
    if (syncFolder == SyncFolder::Now) SyncFolderEntries(*folder_);
    return {};
}

std::expected<void, QString> SafeFileStream::commit() {
    if (auto prepared = prepare(); !prepared) return prepared;
    return install();
}

std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes,
                                             const FileStamp* stampAsRead,
                                             const QStringList& inputs) {
    auto file = SafeFileStream::Open(path, stampAsRead, Existing::Replace, inputs);
    if (!file) return std::unexpected(file.error());
    (*file)->write(bytes);
    return (*file)->commit();
}

namespace {

// Writes out what the new files of a save hold, once for each file system they are on: one
// sync for thousands of files, where a sync each would take a disk's round trip each. The
// run folders, made by this program, can be synced whatever their folder allows.
std::expected<void, QString> SyncFileSystems(
    const std::vector<std::unique_ptr<SafeFileStream>>& streams) {
    std::map<std::uint64_t, const SafeFileStream*> systems;
    for (const auto& stream : streams)
        systems.try_emplace(static_cast<std::uint64_t>(stream->folder()->device()), stream.get());
    for (const auto& [device, stream] : systems) {
        const int run = stream->folder()->runFd();
        if (::syncfs(run >= 0 ? run : stream->folder()->fd()) != 0)
            return std::unexpected(CannotWrite(stream->path(), SystemReason(errno)));
    }
    return {};
}

// Opens the folder each file lies in once for the whole save: thousands of files in one
// folder share its descriptor and its run folder.
class BatchFolders {
  public:
    std::expected<std::pair<std::shared_ptr<HeldFolder>, QByteArray>, QString> of(
        const FileToWrite& f) {
        const auto [folderName, name] = SplitPath(NativeFileName(f.path));
        if (f.heldFolder) return std::pair{f.heldFolder, name};
        if (name.isEmpty()) return std::unexpected(CannotWrite(f.path, SystemReason(EISDIR)));
        auto& held = opened_[folderName];
        if (!held) {
            auto folder = HeldFolder::Open(folderName);
            if (!folder) return std::unexpected(CannotWrite(f.path, SystemReason(folder.error())));
            held = std::move(*folder);
        }
        return std::pair{held, name};
    }

  private:
    std::map<QByteArray, std::shared_ptr<HeldFolder>> opened_;
};

// Every new file written out and synced, each target checked; none replaced yet.
std::expected<std::vector<std::unique_ptr<SafeFileStream>>, QString> PrepareAll(
    std::span<const FileToWrite> files, const QStringList& inputs) {
    const std::vector<InputFile> inputFiles = LookAtInputs(inputs);
    BatchFolders folders;
    std::map<SafeFileStream::Key, QString> targets;
    std::vector<std::unique_ptr<SafeFileStream>> streams;
    for (const FileToWrite& f : files) {
        if (const auto problem = FileNameProblem(f.path))
            return std::unexpected(f.path.isEmpty() ? *problem : CannotWrite(f.path, *problem));
        auto at = folders.of(f);
        if (!at) return std::unexpected(at.error());
        auto opened =
            SafeFileStream::OpenIn(f.path, at->first, at->second, nullptr, f.existing, inputFiles);
        if (!opened) return std::unexpected(opened.error());
        const auto [taken, added] = targets.try_emplace((*opened)->key(), f.path);
        if (!added) return std::unexpected(AsOneFileProblem(taken->second, f.path));
        (*opened)->write(f.bytes);
        // Written and closed at once, so a save of thousands of files holds no descriptor
        // for each; only their names wait for the renames.
        if (auto prepared = (*opened)->prepare(SafeFileStream::Sync::Later); !prepared)
            return std::unexpected(prepared.error());
        streams.push_back(std::move(*opened));
    }
    if (auto synced = SyncFileSystems(streams); !synced) return std::unexpected(synced.error());
    return streams;
}

// A file put in place, and the second name of the file it replaced (empty: none was there).
struct Installed {
    const SafeFileStream* stream;
    QByteArray old;
};

// Keeps what the save did, or puts back every file it replaced.
void SettleReplaced(const std::vector<Installed>& installed, bool succeeded) {
    for (const auto& [stream, old] : installed) {
        HeldFolder& folder = *stream->folder();
        if (succeeded && !old.isEmpty()) {
            ::unlinkat(folder.runFd(), old.constData(), 0);
        } else if (!succeeded && old.isEmpty()) {
            ::unlinkat(folder.fd(), stream->name().constData(), 0);
        } else if (!succeeded) {
            ::renameat(folder.runFd(), old.constData(), folder.fd(), stream->name().constData());
        }
        if (!old.isEmpty()) folder.release();
    }
}

}  // namespace

std::expected<void, QString> WriteFilesSafely(std::span<const FileToWrite> files,
                                              const QStringList& inputs) {
    auto streams = PrepareAll(files, inputs);
    if (!streams) return std::unexpected(streams.error());
    // Replaced files keep a second name until all are in place, to be put back on a failure.
    std::vector<Installed> installed;
    std::expected<void, QString> result;
    {
        // A signal in the middle would leave some files new and some old: it waits until the
        // end, and once the first file is in place it no longer undoes the save.
        const SignalsHeld held;
        for (auto& stream : *streams) {
            QByteArray old;
            result = stream->install(&old, SafeFileStream::SyncFolder::Later);
            if (!result) break;
            installed.push_back({stream.get(), old});
        }
        SettleReplaced(installed, result.has_value());
    }
    std::set<HeldFolder*> folders;
    for (const auto& stream : *streams) folders.insert(stream->folder().get());
    for (HeldFolder* folder : folders) SyncFolderEntries(*folder);
    return result;
}

}  // namespace vorin
