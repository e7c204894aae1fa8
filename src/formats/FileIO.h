#pragma once
// File access at the edge of the model tier. Every file is checked to be a regular file
// before a byte of it is read or written, so a pipe, a device or a folder given for a file
// is refused with a message instead of hanging the editor or being written into.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorin {

enum class FileErrorKind {
    Missing,   // nothing at that name (or a symbolic link to nothing)
    NotAFile,  // a folder, pipe, device or socket
    TooLarge,  // larger than the caller can use
    System,    // any other failure; the reason is the system's own words
};

struct FileError {
    FileErrorKind kind;
    // A clause for a person: "the file does not exist", "it is a named pipe, not a file",
    // "Permission denied".
    QString reason;
    std::int64_t size = -1;  // TooLarge: the file's size in bytes
};

enum class Oversize { Refuse, ReadPrefix };

// Which file a name led to when it was read, and as what: an in-place rewrite checks it again
// just before it replaces the file, so that it never puts back an older content over a file
// that another program saved in between.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    std::int64_t changedNs = 0;   // status change time: a rewrite of the same size and time
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Reads a regular file (symbolic links followed) of at most maxBytes. Never blocks on a
// pipe, never opens a device, never creates a file. A larger file is refused (TooLarge, with
// its size) or only its first maxBytes are read; memory stays within maxBytes either way.
// File names are taken as NativeFileName gives their bytes (formats/FileNames.h). With stamp,
// it receives what the file was as it was read.
std::expected<std::vector<std::uint8_t>, FileError> ReadRegularFile(const QString& path,
                                                                    std::size_t maxBytes,
                                                                    Oversize oversize,
                                                                    FileStamp* stamp = nullptr);

// Replaces a file's content so that a failed save leaves the old file byte-identical and no
// stray file behind: the bytes go to a new file beside it, which is flushed to disk and then
// renamed over the old one, taking over its permission bits. A symbolic link to a regular
// file is saved through (the link stays a link, its final target gets the bytes). An existing
// name that is not a regular file, a symbolic link loop and a link to nothing are refused and
// left untouched; so is a file the user may not write. Errors read
// "\"<path>\" cannot be written: <reason>" or "\"<path>\" is a named pipe, not a file".
// With expected (an in-place rewrite), the file is replaced only while it is still the one
// that was read; otherwise the newer file stays and the error says so.
// SIGINT, SIGTERM and SIGHUP while a save is under way remove its new file and end the
// program with status 128 + the signal's number (a signal the program ignores stays ignored).
std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes,
                                             const FileStamp* expected = nullptr);

// One file of a save that writes several.
struct FileToWrite {
    QString path;
    std::span<const std::uint8_t> bytes;
};

// Saves all the files or none: every target is checked and every new content written and
// synced before the first old file is replaced, and should a replacement still fail, those
// replaced already get their old content back. Two outputs naming one file are refused.
std::expected<void, QString> WriteFilesSafely(std::span<const FileToWrite> files);

// The same save for a file written as a stream, too large to build in memory first (a
// rendered level): the bytes go to the new file beside the target as they come, and replace
// the old file only on commit. Until then, and after any failure, the old file stays as it
// was; a stream dropped without a commit leaves no stray file.
class SafeFileStream {
  public:
    // Errors read as WriteFileSafely's; so does the meaning of expected.
    static std::expected<std::unique_ptr<SafeFileStream>, QString> Open(
        const QString& path, const FileStamp* expected = nullptr);
    SafeFileStream(const SafeFileStream&) = delete;
    SafeFileStream& operator=(const SafeFileStream&) = delete;
    ~SafeFileStream();

    // Buffered; false once a write failed (error() says why), and from then on.
    bool write(std::span<const std::uint8_t> bytes);
    // Writes what is buffered, syncs, and puts the new file in place of the old one.
    std::expected<void, QString> commit();
    const QString& error() const { return error_; }

    // The two halves of commit, for a save of several files: prepare writes out and syncs;
    // install checks the target once more and renames. keepOld, when given, receives a second
    // name of the old file (a hard link) so that the caller can put it back.
    std::expected<void, QString> prepare();
    std::expected<void, QString> install(QByteArray* keepOld = nullptr);
    const QByteArray& target() const { return target_; }

  private:
    SafeFileStream(QString path, QByteArray target, QByteArray folder, QByteArray temporary,
                   int fd);
    bool flush();
    void fail(int err);
    void abandon();

    QString path_;
    QByteArray target_;
    QByteArray folder_;
    QByteArray temporary_;
    int fd_;
    std::vector<std::uint8_t> buffer_;
    QString error_;
    bool committed_ = false;
    bool prepared_ = false;
    std::optional<FileStamp> expected_;
    int cleanupSlot_ = -1;
};

// Creates a file or writes over one, which then holds exactly the bytes; for generated files such
// as the sprite bitmaps, where no earlier content is worth keeping. Refuses a name that is not a
// regular file without writing into it or blocking on it; errors read as WriteFileSafely's.
std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes);

// Overwrites the first bytes of a file, creating it when missing and keeping whatever stands
// after them. Returns false when that cannot be done, also for a name that is not a regular
// file (which is left alone, without blocking on it).
bool OverwriteFileStart(const QString& path, std::span<const std::uint8_t> bytes);

// Whether two names lead to the same existing file (device and inode), links followed; a
// name that leads nowhere matches nothing.
bool SameFile(const QString& a, const QString& b);

// The canonical path of an existing file (links and "." and ".." resolved), or the system's
// reason why there is none.
std::expected<QString, QString> CanonicalPath(const QString& path);

}  // namespace vorin
