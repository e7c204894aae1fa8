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
// --force: it could lead out of the folder.
std::optional<QString> TargetProblem(const QString& path, bool force) {
    struct stat st {};
    if (::lstat(NativeFileName(path).constData(), &st) != 0) return std::nullopt;
    const QString shown = Printable(path);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral(
                   "\"%1\" is a symbolic link; unpack writes only files of its own "
                   "in the folder")
            .arg(shown);
    if (!S_ISREG(st.st_mode)) return QStringLiteral("\"%1\" exists and is not a file").arg(shown);
    if (!force) return QStringLiteral("\"%1\" exists; --force writes over it").arg(shown);
    return std::nullopt;
}

}  // namespace

int RunPack(const QStringList& arguments) {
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
    if (const auto done = ParseCommand(parser, kPackUsage, arguments)) return *done;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return UsageError(kPackUsage, QStringLiteral("no file given"));
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return UsageError(kPackUsage, QStringLiteral("no output file given (-o OUT.89g)"));

    GroupContent group;
    for (const QString& name : files) {
        auto file = ReadVariable(name);
        if (!file) return Failed(file.error());
        if (parser.isSet(archive)) file->variable.attribute = kArchivedAttribute;
        // The group takes the folder and comment of its first file, as TiLP's grouping does.
        if (group.variables.empty()) {
            group.folder = file->variable.folder;
            group.comment = file->comment;
        }
        group.variables.push_back(std::move(file->variable));
    }
    const QString out = parser.value(output);
    const QString shownOut = Printable(out);
    if (const auto problem = OutputProblem(out, files))
        return Failed(
            QStringLiteral("The group \"%1\" was not written: %2.").arg(shownOut, *problem));
    if (const auto twice = FindDuplicate(group.variables))
        return Failed(QStringLiteral("The group \"%1\" was not written: \"%2\" and \"%3\" both "
                                     "hold the variable \"%4\", and a group holds each folder "
                                     "and name once.")
                          .arg(shownOut, Printable(files[static_cast<qsizetype>(twice->first)]),
                               Printable(files[static_cast<qsizetype>(twice->second)]),
                               ShownName(group.variables[twice->first])));
    const auto bytes = EncodeGroupFile(group);
    if (!bytes)
        return Failed(
            QStringLiteral("The group \"%1\" was not written: %2.").arg(shownOut, bytes.error()));
    if (const auto written = WriteFileSafely(out, *bytes); !written)
        return Failed(
            QStringLiteral("The group \"%1\" was not written: %2.").arg(shownOut, written.error()));
    const std::size_t count = group.variables.size();
    PrintLine(QStringLiteral("%1: %2, %3 bytes")
                  .arg(shownOut, Counted(static_cast<std::int64_t>(count), "variable", "variables"))
                  .arg(bytes->size()));
    return kExitOk;
}

int RunUnpack(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The folder to write the files into (made if missing)."),
                     QStringLiteral("DIR"));
    const QCommandLineOption force = ForceOption();
    parser.addOption(output);
    parser.addOption(force);
    parser.addPositionalArgument(QStringLiteral("GROUP"), QStringLiteral("A group file."),
                                 QStringLiteral("GROUP.89g"));
    if (const auto done = ParseCommand(parser, kUnpackUsage, arguments)) return *done;
    if (const auto usage = CheckInputOutput(kUnpackUsage, parser, output, "group file", "-o DIR"))
        return *usage;
    const QString groupName = parser.positionalArguments().first();
    const QString folder = parser.value(output);
    const QString shownGroup = Printable(groupName);
    auto notUnpacked = [&shownGroup](const QString& why) {
        return Failed(
            QStringLiteral("The group \"%1\" was not unpacked: %2.").arg(shownGroup, why));
    };

    auto group = ReadGroupFile(groupName);
    if (!group) return Failed(group.error());
    if (const auto problem = FolderProblem(folder)) return notUnpacked(*problem);

    // Every name is settled and every target checked before the first file is written.
    std::map<QString, std::size_t> taken;
    QStringList paths;
    for (std::size_t i = 0; i < group->variables.size(); ++i) {
        const GroupVariable& v = group->variables[i];
        const QString fileName = VariableFileName(v);
        const auto [at, added] = taken.try_emplace(fileName, i);
        if (!added)
            return notUnpacked(QStringLiteral("its variables \"%1\" and \"%2\" would both be "
                                              "written as \"%3\"")
                                   .arg(ShownName(group->variables[at->second]), ShownName(v),
                                        Printable(fileName)));
        const QString path = QDir(folder).filePath(fileName);
        if (const auto problem = TargetProblem(path, parser.isSet(force)))
            return notUnpacked(*problem);
        paths << path;
    }
    // All the files or none. Without --force a name is taken only while it is free, so that
    // of two unpacks into one folder at once, the second is refused as if it came after.
    const Existing existing = parser.isSet(force) ? Existing::Replace : Existing::Keep;
    std::vector<std::vector<std::uint8_t>> contents;
    std::vector<FileToWrite> writes;
    contents.reserve(group->variables.size());
    for (std::size_t i = 0; i < group->variables.size(); ++i) {
        contents.push_back(EncodeVariableFile(group->variables[i], group->comment));
        writes.push_back({paths[static_cast<qsizetype>(i)], contents.back(), existing});
    }
    if (const auto written = WriteOutputs(folder, writes); !written)
        return notUnpacked(written.error());
    for (std::size_t i = 0; i < group->variables.size(); ++i)
        PrintLine(QStringLiteral("%1: %2").arg(Printable(paths[static_cast<qsizetype>(i)]),
                                               ShownName(group->variables[i])));
    return kExitOk;
}

}  // namespace vorin::cli
