#include "cli/OutputFiles.h"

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

std::expected<void, QString> WriteOutputs(const QString& folder,
                                          std::span<const FileToWrite> files) {
    std::unique_ptr<NewFolders> made;
    if (!folder.isEmpty()) {
        auto folders = NewFolders::Make(folder);
        if (!folders) return std::unexpected(folders.error());
        made = std::move(*folders);
    }
    if (auto written = WriteFilesSafely(files); !written) return written;
    if (made) made->keep();
    return {};
}

std::expected<void, QString> WriteOutputFiles(const QString& folder,
                                              std::span<const OutputFile> files) {
    std::vector<FileToWrite> writes;
    for (const OutputFile& f : files) writes.push_back({f.path, f.bytes});
    return WriteOutputs(folder, writes);
}

}  // namespace vorin::cli
