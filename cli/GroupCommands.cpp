// pack and unpack: level files and the main graphics file into one TI-89 group
// file, to send to the calculator in one transfer, and back.

#include <sys/stat.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <map>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/GroupInput.h"
#include "cli/LevelInput.h"
#include "cli/OutputFiles.h"
#include "formats/ti89/GroupFile.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/VariableFileNames.h"
#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin::cli {

namespace {

const CommandUsage kPackUsage{
    "pack", "FILE... -o OUT.89g",
    "Packs TI-89 single-variable files (level files, main.vrnx.89y) into one group file, "
    "each with the folder, name and type of its header: the calculator receives them in one "
    "transfer. Files with the same folder come together, in the order given. Nothing is "
    "written if any file is refused."};
const CommandUsage kUnpackUsage{
    "unpack", "GROUP.89g -o DIR",
    "Writes each variable of a group file into DIR as a single-variable file with the "
    "standard checksum, named as TiLP names it (folder.name.89y). Existing files are left "
    "alone unless --force is given; nothing is written if any file would be refused."};

QString NotPacked(const QString& shown, const QString& why) {
    return QStringLiteral("\"%1\" was not packed: %2.").arg(shown, why);
}

// Why a file of these bytes cannot go into a group, in the words of the file it is.
QString PackRefusal(const QString& name, const std::vector<std::uint8_t>& bytes,
                    const VariableFileError& error) {
    QString why = error.reason;
    // A level file can say more: the checksum may be missing, as older editors saved it. What
    // is larger than a level load reads is no level file to say it of.
    if (error.kind == VariableFileError::Kind::Checksum && bytes.size() <= kLevelFileReadLimit) {
        if (const auto level = DecodeInputLevel(name, bytes)) {
            const QString whole = ChecksumFault(InspectShape(*level));
            if (!whole.isEmpty()) why = whole;
        }
    }
    if (error.kind != VariableFileError::Kind::NotVariable)
        why += QStringLiteral("; 'vorin-level fix %1' mends it").arg(Printable(name));
    return why;
}

std::expected<VariableFile, QString> ReadVariable(const QString& name) {
    const QString shown = Printable(name);
    const auto bytes = ReadRegularFile(name, kMaxVariableFileBytes, Oversize::Refuse);
    if (!bytes) {
        if (bytes.error().kind == FileErrorKind::TooLarge)
            return std::unexpected(NotPacked(
                shown, QStringLiteral("it is %1 bytes long, and a TI-89 variable file has at "
                                      "most %2")
                           .arg(*bytes.error().size)
                           .arg(kMaxVariableFileBytes)));
        return std::unexpected(NotPacked(shown, bytes.error().reason));
    }
    auto file = DecodeVariableFile(*bytes);
    if (!file) return std::unexpected(NotPacked(shown, PackRefusal(name, *bytes, file.error())));
    return std::move(*file);
}

QCommandLineOption ForceOption() {
    return QCommandLineOption(QStringLiteral("force"),
                              QStringLiteral("Write over files that exist in DIR."));
}

// Why the file cannot be written at that place, or nothing. A link is refused even with
// --force: it could lead out of the folder. The name is looked at in the folder as it will be
// once made (resolved: ResolvedPath of the folder), and shown as the user spelt it.
std::optional<QString> TargetProblem(const QString& folder, const QString& resolved,
                                     const QString& fileName, bool force) {
    struct stat st {};
    const QString at = resolved + u'/' + fileName;
    if (::lstat(NativeFileName(at).constData(), &st) != 0) return std::nullopt;
    const QString shown = Printable(QDir(folder).filePath(fileName));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral(
                   "\"%1\" is a symbolic link; unpack writes only files of its own "
                   "in the folder")
            .arg(shown);
    if (!S_ISREG(st.st_mode)) return QStringLiteral("\"%1\" exists and is not a file").arg(shown);
    if (!force) return QStringLiteral("\"%1\" exists; --force writes over it").arg(shown);
    return std::nullopt;
}

// What pack is asked to do.
struct PackJob {
    QStringList files;
    QString out;
    bool archive = false;  // every variable marked archived
};

std::expected<PackJob, ExitStatus> ParsePackOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The group file to write."), QStringLiteral("OUT.89g"));
    const QCommandLineOption archive(
        QStringLiteral("archive"),
        QStringLiteral("Mark every variable archived: the calculator keeps them in flash "
                       "memory, safe from a reset."));
    parser.addOption(output);
    parser.addOption(archive);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("TI-89 single-variable files."),
                                 QStringLiteral("FILE..."));
    if (auto parsed = ParseCommand(parser, kPackUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return std::unexpected(UsageError(kPackUsage, QStringLiteral("no file given")));
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return std::unexpected(
            UsageError(kPackUsage, QStringLiteral("no output file given (-o OUT.89g)")));
    return PackJob{files, parser.value(output), parser.isSet(archive)};
}

// The group of the job's files, or why one of them cannot go into it.
std::expected<GroupContent, QString> GatherGroup(const PackJob& job) {
    GroupContent group;
    for (const QString& name : job.files) {
        auto file = ReadVariable(name);
        if (!file) return std::unexpected(file.error());
        if (job.archive) file->variable.attribute = kArchivedAttribute;
        // The group takes the folder and comment of its first file, as TiLP's grouping does.
        if (group.variables.empty()) {
            group.folder = file->variable.folder;
            group.comment = file->comment;
        }
        group.variables.push_back(std::move(file->variable));
    }
    return group;
}

// Why the group cannot be written: its file is an input or no file, or two files hold one
// variable.
std::optional<QString> PackProblem(const PackJob& job, const GroupContent& group) {
    if (const auto problem = OutputProblem(job.out, job.files)) return problem;
    if (const auto twice = FindDuplicate(group.variables))
        return QStringLiteral(
                   "\"%1\" and \"%2\" both hold the variable \"%3\", and a group holds each "
                   "folder and name once")
            .arg(Printable(job.files[static_cast<qsizetype>(twice->first)]),
                 Printable(job.files[static_cast<qsizetype>(twice->second)]),
                 ShownName(group.variables[twice->first]));
    return std::nullopt;
}

ExitStatus Pack(const PackJob& job) {
    const auto group = GatherGroup(job);
    if (!group) return Failed(group.error());
    const QString shownOut = Printable(job.out);
    const auto notWritten = [&shownOut](const QString& why) {
        return Failed(QStringLiteral("The group \"%1\" was not written: %2.").arg(shownOut, why));
    };
    if (const auto problem = PackProblem(job, *group)) return notWritten(*problem);
    const auto bytes = EncodeGroupFile(*group);
    if (!bytes) return notWritten(bytes.error());
    if (const auto written = WriteFileSafely(job.out, *bytes, nullptr, job.files); !written)
        return notWritten(written.error());
    const std::size_t count = group->variables.size();
    PrintLine(QStringLiteral("%1: %2, %3 bytes")
                  .arg(shownOut, Counted(static_cast<std::int64_t>(count), "variable", "variables"))
                  .arg(bytes->size()));
    return ExitStatus::Ok;
}

// What unpack is asked to do.
struct UnpackJob {
    QString groupName;
    QString folder;
    bool force = false;  // files that are there are written over
};

std::expected<UnpackJob, ExitStatus> ParseUnpackOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The folder to write the files into (made if missing)."),
                     QStringLiteral("DIR"));
    const QCommandLineOption force = ForceOption();
    parser.addOption(output);
    parser.addOption(force);
    parser.addPositionalArgument(QStringLiteral("GROUP"), QStringLiteral("A group file."),
                                 QStringLiteral("GROUP.89g"));
    if (auto parsed = ParseCommand(parser, kUnpackUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const auto files = CheckInputOutput(kUnpackUsage, parser, output, "group file", "-o DIR");
    if (!files) return std::unexpected(files.error());
    return UnpackJob{files->input, files->output, parser.isSet(force)};
}

// The file of each variable in the folder, every name settled and every target checked
// before the first file is written; or why the group cannot be unpacked there.
std::expected<QStringList, QString> UnpackTargets(const UnpackJob& job, const GroupContent& group) {
    std::map<QString, std::size_t> taken;
    QStringList paths;
    for (std::size_t i = 0; i < group.variables.size(); ++i) {
        const GroupVariable& v = group.variables[i];
        const QString fileName = VariableFileName(v);
        const auto [at, added] = taken.try_emplace(fileName, i);
        if (!added)
            return std::unexpected(
                QStringLiteral("its variables \"%1\" and \"%2\" would both be written as \"%3\"")
                    .arg(ShownName(group.variables[at->second]), ShownName(v),
                         Printable(fileName)));
        paths << QDir(job.folder).filePath(fileName);
    }
    // Before the names that are taken: an entry written over the group replaces what is read.
    if (const auto shared = SharedFileProblem(paths, {job.groupName}, job.folder))
        return std::unexpected(*shared);
    const QString resolved = ResolvedPath(job.folder);
    for (const GroupVariable& v : group.variables)
        if (const auto problem =
                TargetProblem(job.folder, resolved, VariableFileName(v), job.force))
            return std::unexpected(*problem);
    return paths;
}

// All the files or none. Without --force a name is taken only while it is free, so that
// of two unpacks into one folder at once, the second is refused as if it came after.
std::expected<void, QString> WriteVariableFiles(const UnpackJob& job, const GroupContent& group,
                                                const QStringList& paths) {
    const Existing existing = job.force ? Existing::Replace : Existing::Keep;
    std::vector<std::vector<std::uint8_t>> contents;
    std::vector<FileToWrite> writes;
    contents.reserve(group.variables.size());
    for (std::size_t i = 0; i < group.variables.size(); ++i) {
        contents.push_back(EncodeVariableFile(group.variables[i], group.comment));
        writes.push_back({paths[static_cast<qsizetype>(i)], contents.back(), existing});
    }
    return WriteOutputs(job.folder, writes, {job.groupName});
}

ExitStatus Unpack(const UnpackJob& job) {
    const QString shownGroup = Printable(job.groupName);
    auto notUnpacked = [&shownGroup](const QString& why) {
        return Failed(
            QStringLiteral("The group \"%1\" was not unpacked: %2.").arg(shownGroup, why));
    };
    const auto group = ReadGroupFile(job.groupName);
    if (!group) return Failed(group.error());
    if (const auto problem = FolderProblem(job.folder)) return notUnpacked(*problem);
    const auto paths = UnpackTargets(job, *group);
    if (!paths) return notUnpacked(paths.error());
    if (const auto written = WriteVariableFiles(job, *group, *paths); !written)
        return notUnpacked(written.error());
    for (std::size_t i = 0; i < group->variables.size(); ++i)
        PrintLine(QStringLiteral("%1: %2").arg(Printable((*paths)[static_cast<qsizetype>(i)]),
                                               ShownName(group->variables[i])));
    return ExitStatus::Ok;
}

}  // namespace

extern constinit const CommandRun RunPack = RunInTwoSteps<ParsePackOptions, Pack>;
extern constinit const CommandRun RunUnpack = RunInTwoSteps<ParseUnpackOptions, Unpack>;

}  // namespace vorin::cli
