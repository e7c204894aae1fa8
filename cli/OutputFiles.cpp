#include "cli/OutputFiles.h"

#include <QDir>
#include <map>

#include "system/DisplayText.h"
#include "system/NewFolders.h"
#include "system/RegularFile.h"

namespace vorin::cli {

namespace {

// A name of the command's and the file it will be.
struct Keyed {
    QString name;
    QByteArray key;
};

std::vector<Keyed> KeysOf(const QStringList& names) {
    std::vector<Keyed> keyed;
    std::vector<QByteArray> keys = FileKeys(names);
    for (qsizetype i = 0; i < names.size(); ++i)
        keyed.push_back({names[i], std::move(keys[static_cast<std::size_t>(i)])});
    return keyed;
}

// The folder and those above it, as spelt, that are not there yet: all are made before the
// first file is written.
std::vector<Keyed> FoldersToMake(const QString& folder) {
    std::vector<Keyed> made;
    for (qsizetype slash = folder.indexOf(u'/', 1); !folder.isEmpty();
         slash = folder.indexOf(u'/', slash + 1)) {
        const QString prefix = slash < 0 ? folder : folder.left(slash);
        if (QByteArray key = FileKey(prefix); !KeyOfExistingFile(key))
            made.push_back({prefix, std::move(key)});
        if (slash < 0) break;
    }
    return made;
}

std::optional<QString> InputOf(const QByteArray& key, const std::vector<Keyed>& inputs) {
    for (const Keyed& input : inputs)
        if (KeyOfExistingFile(input.key) && input.key == key) return input.name;
    return std::nullopt;
}

}  // namespace

std::optional<QString> OverwrittenInput(const QString& output, const QStringList& inputs) {
    return InputOf(FileKey(output), KeysOf(inputs));
}

std::optional<QString> SharedFileProblem(const QStringList& outputs, const QStringList& inputs,
                                         const QString& folder) {
    const std::vector<Keyed> in = KeysOf(inputs);
    const std::vector<Keyed> out = KeysOf(outputs);
    for (const Keyed& o : out)
        if (const auto input = InputOf(o.key, in)) return OverInputProblem(o.name, *input);
    // The folders made come first: a file named as one of them is the one that cannot be.
    std::map<QByteArray, QString> written;
    for (const Keyed& made : FoldersToMake(folder)) written.try_emplace(made.key, made.name);
    for (const Keyed& o : out)
        if (const auto [at, added] = written.try_emplace(o.key, o.name); !added)
            return AsOneFileProblem(at->second, o.name);
    return std::nullopt;
}

std::optional<QString> OutputsProblem(const QStringList& outputs, const QStringList& inputs,
                                      const QString& folder) {
    if (auto shared = SharedFileProblem(outputs, inputs, folder)) return shared;
    for (const QString& path : outputs) {
        const NameKind kind = KindOf(ResolvedPath(path));
        if (kind != NameKind::Nothing && kind != NameKind::File)
            return QStringLiteral("\"%1\" is there and is not a file").arg(Printable(path));
    }
    return std::nullopt;
}

std::optional<QString> OutputProblem(const QString& path, const QStringList& inputs) {
    return OutputsProblem({path}, inputs);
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

QStringList PathsOf(std::span<const OutputFile> files) {
    QStringList paths;
    for (const OutputFile& f : files) paths << f.path;
    return paths;
}

}  // namespace vorin::cli
