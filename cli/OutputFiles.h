#pragma once
// What every command that writes checks of its outputs before it writes the first one, and
// the writing of all of them or none, in a folder it makes when missing. An output is told
// by the file it is (device and inode, links followed), never by how its name is spelt.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "system/SafeSave.h"

namespace vorin::cli {

// The input that writing the output would replace, the same file by any name (FileKey: also
// through folders still to be made), or nothing. An input that is not there is no file to
// replace.
std::optional<QString> OverwrittenInput(const QString& output, const QStringList& inputs);

// Why the outputs cannot be written as the files they will be once folder (none when empty)
// and the folders above it are made: one is an input, or two outputs are one file, a folder
// that will be made included. Checked before anything is made.
std::optional<QString> SharedFileProblem(const QStringList& outputs, const QStringList& inputs,
                                         const QString& folder = QString());
// SharedFileProblem, then whether each output is there and is not a file. Nothing when all
// can be written.
std::optional<QString> OutputsProblem(const QStringList& outputs, const QStringList& inputs,
                                      const QString& folder = QString());
std::optional<QString> OutputProblem(const QString& path, const QStringList& inputs);
// Why the output folder cannot be used: it is there and is not a folder.
std::optional<QString> FolderProblem(const QString& path);

// Saves all the files or none (system/SafeSave.h), after making folder and any folder above
// it that is missing (none when empty). The folders made go again when the save fails. The
// files named in folder are written through it as it was made or found, never through its
// path again; no other batch writes into it meanwhile (a lock on the folder, which another
// waits for), so two saves into one folder never mix. An output that is one of inputs is
// refused.
std::expected<void, QString> WriteOutputs(const QString& folder, std::span<const FileToWrite> files,
                                          const QStringList& inputs = {});

// A file a command makes whole in memory before it writes any.
struct OutputFile {
    QString path;
    std::vector<std::uint8_t> bytes;
};
// WriteOutputs of files made in memory, each replacing what is there.
std::expected<void, QString> WriteOutputFiles(const QString& folder,
                                              std::span<const OutputFile> files,
                                              const QStringList& inputs = {});
// The files' paths, for the checks above.
QStringList PathsOf(std::span<const OutputFile> files);

}  // namespace vorin::cli
