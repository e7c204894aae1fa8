#pragma once
// Regular files, read and written in place. Every file is checked to be a regular file
// before a byte of it is read or written, so a pipe, a device or a folder given for a file
// is refused with a message instead of hanging the program or being written into.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "system/FileStamp.h"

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
    std::optional<std::int64_t> size = std::nullopt;  // TooLarge: the file's size in bytes
};

enum class Oversize { Refuse, ReadPrefix };

// Reads a regular file (symbolic links followed) of at most maxBytes. Never blocks on a
// pipe, never opens a device, never creates a file. A larger file is refused (TooLarge, with
// its size) or only its first maxBytes are read; memory stays within maxBytes either way.
// File names are taken as NativeFileName gives their bytes (system/FileNames.h). With stamp,
// it receives what the file was as it was read.
std::expected<std::vector<std::uint8_t>, FileError> ReadRegularFile(const QString& path,
                                                                    std::size_t maxBytes,
                                                                    Oversize oversize,
                                                                    FileStamp* stamp = nullptr);

// Creates a file or writes over one, which then holds exactly the bytes; for generated files such
// as the sprite bitmaps, where no earlier content is worth keeping. Refuses a name that is not a
// regular file without writing into it or blocking on it; errors read as WriteFileSafely's.
std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes);

// Whether the name is a regular file of exactly these bytes (links followed). Only a file of
// the right size is opened, and then never blocks: a pipe or a device answers no, as does a
// name that FileNameProblem refuses.
bool FileHoldsExactly(const QString& path, std::span<const std::uint8_t> bytes);

// Makes the file hold exactly the bytes as WriteFilePlain does, but only reads it when it
// holds them already: a file that is right is left untouched, so a folder of generated
// files that is up to date may be read-only. Gives whether it wrote.
std::expected<bool, QString> WriteFileIfDifferent(const QString& path,
                                                  std::span<const std::uint8_t> bytes);

// Overwrites the first bytes of a file, creating it when missing and keeping whatever stands
// after them. Refuses a name that is not a regular file without writing into it or blocking on
// it; errors read as WriteFilePlain's.
std::expected<void, QString> OverwriteFileStart(const QString& path,
                                                std::span<const std::uint8_t> bytes);

// Whether two names lead to the same existing file (their FileKey), links followed and
// missing folders on the way taken as made; a name that leads nowhere matches nothing.
bool SameFile(const QString& a, const QString& b);

// What a name is, links followed. A link to nothing and a loop of links are Other: there is
// something at the name, and it is no file.
enum class NameKind { Nothing, File, Folder, Other };
NameKind KindOf(const QString& path);

// The name as the system will resolve it once the folders on its way that are missing are
// made: what exists resolved through its links, and a ".." after a folder still to be made
// leading back to where that folder is made ("new/../a.png" is "a.png"). The name itself
// when there is nothing to resolve it from.
QString ResolvedPath(const QString& path);

// A key that two names of one file share, also before the file exists, as the name is
// resolved by ResolvedPath: the device and inode of the file there (so a hard link or a bind
// mount shares it), else the resolved name ("o/../o/a.png", "link-to-o/a.png",
// "new/../o/a.png" and "o/a.png" all name one file).
QByteArray FileKey(const QString& path);
// Whether the key is that of a file that is there, not of a name still to be made.
bool KeyOfExistingFile(const QByteArray& key);
// FileKey of each name, in order, each folder resolved once however many names lie in it.
std::vector<QByteArray> FileKeys(const QStringList& paths);

// The canonical path of an existing file (links and "." and ".." resolved), or the system's
// reason why there is none.
std::expected<QString, QString> CanonicalPath(const QString& path);

}  // namespace vorin
