#pragma once
// The safe save: a file's new content replaces the old only once it is wholly on disk, so
// a failure, a full disk or a signal leaves the old file as it was and no stray file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "system/FileStamp.h"
#include "system/HeldFolder.h"
#include "system/SignalCleanup.h"

namespace vorin {

// Whether a save may take the place of a file that is there.
enum class Existing {
    Replace,
    Keep,  // refused: the file there stays, also one that another program makes meanwhile
};

// Replaces a file's content so that a failed save leaves the old file byte-identical and no
// stray file behind: the bytes go to a new file in a run folder beside it (RunFolder.h),
// which is flushed to disk and then renamed over the old one, taking over its permission
// bits. The folder is opened once, and everything after is done by names in it: a path that
// turns meanwhile changes nothing, and no new file is left anywhere. A symbolic link to a regular
// file is saved through (the link stays a link, its final target gets the bytes). An existing
// name that is not a regular file, a symbolic link loop and a link to nothing are refused and
// left untouched; so is a file the user may not write. Errors read
// "\"<path>\" cannot be written: <reason>" or "\"<path>\" is a named pipe, not a file".
// With stampAsRead (an in-place rewrite), the file is replaced only while it is still the one
// that was read; otherwise the newer file stays and the error says so. Where the file system
// can swap two names at once, the new file is swapped in and what came out is looked at:
// another program's save between the last look and the rename is then swapped back too.
// SIGINT, SIGTERM and SIGHUP while a save is under way remove its new file and end the
// program with status 128 + the signal's number (a signal the program ignores stays ignored);
// once the file is in place, the signal waits (SignalCleanup.h). A target that is one of the
// inputs, by any name, is refused: "\"<path>\" would be written over its own input \"<input>\"".
std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes,
                                             const FileStamp* stampAsRead = nullptr,
                                             const QStringList& inputs = {});

// An input of a save as it was when the save began, to be told from its outputs.
struct InputFile {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
// The inputs that are there, each looked at once (links followed).
std::vector<InputFile> LookAtInputs(const QStringList& paths);

// The two refusals of an output that is another file of the save or the command, naming both
// as given; the commands' own checks say the same.
QString OverInputProblem(const QString& output, const QString& input);
QString AsOneFileProblem(const QString& a, const QString& b);

// One file of a save that writes several.
struct FileToWrite {
    QString path;
    std::span<const std::uint8_t> bytes;
    Existing existing = Existing::Replace;
    // The folder the file lies in, held already (NewFolders): the path's last part is then
    // its name there, and the rest of the path is not looked at again.
    std::shared_ptr<HeldFolder> heldFolder = nullptr;
};

// Saves all the files or none: every target is checked and every new content written and
// synced before the first old file is replaced, and should a replacement still fail, those
// replaced already get their old content back. Two outputs that would be one file, by any
// spelling or link, are refused ("\"<a>\" and \"<b>\" would be written as one file"), and so is
// an output that is one of the inputs. The new files are synced once for each file system, not each
// alone, so that thousands of small files take seconds.
std::expected<void, QString> WriteFilesSafely(std::span<const FileToWrite> files,
                                              const QStringList& inputs = {});

// The same save for a file written as a stream, too large to build in memory first (a
// rendered level): the bytes go to the new file beside the target as they come, and replace
// the old file only on commit. Until then, and after any failure, the old file stays as it
// was; a stream dropped without a commit leaves no stray file.
class SafeFileStream {
  public:
    // Errors read as WriteFileSafely's; so does the meaning of stampAsRead. With Existing::Keep
    // a name that is taken is refused, also when another program takes it before the commit.
    static std::expected<std::unique_ptr<SafeFileStream>, QString> Open(
        const QString& path, const FileStamp* stampAsRead = nullptr,
        Existing existing = Existing::Replace, const QStringList& inputs = {});
    // The same for the file of that name in a folder held already; path is for the messages.
    static std::expected<std::unique_ptr<SafeFileStream>, QString> OpenIn(
        const QString& path, std::shared_ptr<HeldFolder> folder, const QByteArray& name,
        const FileStamp* stampAsRead, Existing existing, std::span<const InputFile> inputs);
    SafeFileStream(const SafeFileStream&) = delete;
    SafeFileStream& operator=(const SafeFileStream&) = delete;
    ~SafeFileStream();

    // Buffered; refused once a write failed, with that failure, and from then on.
    std::expected<void, QString> write(std::span<const std::uint8_t> bytes);
    // Writes what is buffered, syncs, and puts the new file in place of the old one.
    std::expected<void, QString> commit();

    // The two halves of commit, for a save of several files. prepare writes out and closes,
    // and syncs unless the caller syncs the whole file system later; install puts the file
    // in place, with a last look for what another program did meanwhile. keepOld, when given,
    // receives a second name of the old file (a hard link in the run folder of folder()) so
    // that the caller can put it back; empty when there was no old file.
    enum class Sync { Now, Later };
    enum class SyncFolder { Now, Later };
    std::expected<void, QString> prepare(Sync sync = Sync::Now);
    std::expected<void, QString> install(QByteArray* keepOld = nullptr,
                                         SyncFolder syncFolder = SyncFolder::Now);
    const QString& path() const { return path_; }
    // Where the file is put: its final folder, held, and its name there.
    const std::shared_ptr<HeldFolder>& folder() const { return folder_; }
    const QByteArray& name() const { return name_; }
    // One key for the file the save replaces or makes: two saves with one key write one file.
    using Key = std::tuple<std::uint64_t, std::uint64_t, QByteArray>;
    const Key& key() const { return key_; }

  private:
    SafeFileStream(QString path, std::shared_ptr<HeldFolder> folder, QByteArray name,
                   QByteArray temporary, int fd);
    bool flush();
    void fail(int err);
    void abandon();
    void putInPlace(QByteArray* keepOld);
    void exchangeIfUnchanged();
    void keepNewer();
    void dropTemporaryName();

    QString path_;
    std::shared_ptr<HeldFolder> folder_;
    QByteArray name_;
    QByteArray temporary_;  // in the run folder
    Key key_;
    int fd_;
    std::vector<std::uint8_t> buffer_;
    QString error_;
    bool committed_ = false;
    bool prepared_ = false;
    bool existedAtOpen_ = false;
    Existing existing_ = Existing::Replace;
    std::optional<FileStamp> stampAsRead_;
    posix::CleanupEntry cleanup_;  // after temporary_: it ends before the name it holds
};

}  // namespace vorin
