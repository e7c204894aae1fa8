#include "cli/OutputFiles.h"

#include <QDir>

#include "system/DisplayText.h"
#include "system/NewFolders.h"
#include "system/RegularFile.h"

namespace vorin::cli {

std::optional<QString> OverwrittenInput(const QString& output, const QStringList& inputs) {
    for (const QString& input : inputs)
        if (SameFile(input, output)) return input;
    return std::nullopt;
}

std::optional<QString> OutputProblem(const QString& path, const QStringList& inputs) {
    if (OverwrittenInput(path, inputs))
        return QStringLiteral("\"%1\" would be written over its own input").arg(path);
    const NameKind kind = KindOf(path);
    if (kind != NameKind::Nothing && kind != NameKind::File)
        return QStringLiteral("\"%1\" is there and is not a file").arg(path);
    return std::nullopt;
}

std::optional<QString> FolderProblem(const QString& path) {
    const NameKind kind = KindOf(path);
    if (kind != NameKind::Nothing && kind != NameKind::Folder)
        return QStringLiteral("\"%1\" is there and is not a folder").arg(path);
    return std::nullopt;
}

std::expected<void, QString> WriteOutputs(const QString& folder, std::span<const FileToWrite> files,
                                          const QStringList& inputs) {
    if (folder.isEmpty()) return WriteFilesSafely(files, inputs);
    auto made = NewFolders::Make(folder);
    if (!made) return std::unexpected(made.error());
    const std::shared_ptr<HeldFolder>& held = (*made)->folder();
    // The commands name their files in the folder as QDir(folder).filePath(name).
    const QDir dir(folder);
    std::vector<FileToWrite> writes(files.begin(), files.end());
    for (FileToWrite& f : writes)
        if (dir.filePath(f.path.mid(f.path.lastIndexOf(u'/') + 1)) == f.path) f.heldFolder = held;
    const HeldFolder::BatchLock batch(held->fd());
    if (auto written = WriteFilesSafely(writes, inputs); !written) return written;
    (*made)->keep();
    return {};
}

std::expected<void, QString> WriteOutputFiles(const QString& folder,
                                              std::span<const OutputFile> files,
                                              const QStringList& inputs) {
    std::vector<FileToWrite> writes;
    for (const OutputFile& f : files) writes.push_back({f.path, f.bytes});
    return WriteOutputs(folder, writes, inputs);
}

}  // namespace vorin::cli
