// enable-tiled: links the installed Tiled extension into the user's Tiled
// extensions folder, so that Tiled opens and saves level files itself.

#include <QCommandLineParser>
#include <QDir>
#include <expected>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "system/NewFolders.h"
#include "system/RegularFile.h"
#include "system/SymbolicLinks.h"
#include "system/UserFolders.h"

namespace vorin::cli {

namespace {

const CommandUsage kEnableTiledUsage{
    "enable-tiled", "",
    "Links the Tiled extension that comes with vorin-level (" VORIN_TILED_EXTENSION
    ", beside the program's folder) into your Tiled extensions folder, "
    "$XDG_CONFIG_HOME/tiled/extensions/ (default ~/.config/tiled/extensions/), so that Tiled "
    "opens and saves .89y level files. A file of that name that is not this link is left as "
    "it is."};

// The real path of the folder the program runs from, or the system's reason why there is
// none.
std::expected<QString, QString> ProgramFolder() {
    auto folder = RunningProgramPath();
    if (folder) folder->truncate(folder->lastIndexOf(u'/'));
    return folder;
}

// The real path of the extension installed beside the program's folder, or nothing.
std::optional<QString> InstalledExtension(const QString& programFolder) {
    const auto real = CanonicalPath(programFolder + u'/' + QStringLiteral(VORIN_TILED_EXTENSION));
    if (!real || KindOf(*real) != NameKind::File) return std::nullopt;
    return *real;
}

// What enable-tiled does: it is given no file.
struct EnableTiledJob {};

std::expected<EnableTiledJob, ExitStatus> ParseEnableTiledOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto parsed = ParseCommand(parser, kEnableTiledUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    if (!parser.positionalArguments().isEmpty())
        return std::unexpected(UsageError(
            kEnableTiledUsage, QStringLiteral("unexpected argument '%1'")
                                   .arg(Printable(parser.positionalArguments().first()))));
    return EnableTiledJob{};
}

// The real path of the installed extension, or why it is not found.
std::expected<QString, QString> FindInstalledExtension() {
    const auto programFolder = ProgramFolder();
    if (!programFolder)
        return std::unexpected(QStringLiteral("the Tiled extension cannot be looked for beside "
                                              "vorin-level: the program's own folder is not "
                                              "known (%1)")
                                   .arg(programFolder.error()));
    const auto extension = InstalledExtension(*programFolder);
    if (!extension)
        return std::unexpected(
            QStringLiteral("the Tiled extension is not installed beside vorin-level "
                           "(looked for %1 next to %2); install the vorin-pc-editor "
                           "package or run cmake --install")
                .arg(QStringLiteral(VORIN_TILED_EXTENSION), Printable(*programFolder)));
    return *extension;
}

ExitStatus AlreadyEnabled(const QString& link, const QString& extension) {
    PrintLine(QStringLiteral("already enabled: %1 links to %2")
                  .arg(Printable(link), Printable(extension)));
    return ExitStatus::Ok;
}

// Makes the folder and the link in it. Another enable-tiled at the same moment may make
// either first: what it made is what this one would have, and is taken as done.
ExitStatus LinkExtension(const QString& extension, const QString& folder, const QString& link) {
    auto made = NewFolders::Make(folder);
    if (!made) return Failed(made.error());
    const auto linked = MakeSymbolicLink(extension, link);
    if (!linked)
        return Failed(
            QStringLiteral("the link %1 cannot be made: %2").arg(Printable(link), linked.error()));
    (*made)->keep();
    if (*linked == NewLink::FoundMade) return AlreadyEnabled(link, extension);
    PrintLine(QStringLiteral("linked %1 to %2; Tiled opens and saves .89y level files from "
                             "its next start")
                  .arg(Printable(link), Printable(extension)));
    return ExitStatus::Ok;
}

ExitStatus EnableTiled(const EnableTiledJob&) {
    const auto extension = FindInstalledExtension();
    if (!extension) return Failed(extension.error());
    const auto config = UserConfigFolder();
    if (!config)
        return Failed(QStringLiteral("there is no configuration folder to link the extension "
                                     "into: %1; nothing was written")
                          .arg(config.error()));
    const QString folder = QDir(*config).filePath(QStringLiteral("tiled/extensions"));
    const QString link = QDir(folder).filePath(extension->mid(extension->lastIndexOf(u'/') + 1));
    // Looked at before where it leads, so that a link made in between is seen as a link.
    // A link to nothing, or a loop of links, is something there too (KindOf says Other).
    // Nothing there, so the link cannot be the extension: another run's link made meanwhile
    // is found by MakeSymbolicLink.
    if (KindOf(ResolvedPath(link)) == NameKind::Nothing)
        return LinkExtension(*extension, folder, link);
    if (LinkTarget(link) == *extension) return AlreadyEnabled(link, *extension);
    return Failed(QStringLiteral("%1 is there already and is not a link to %2; it is left "
                                 "as it is (remove it and run this again to replace it)")
                      .arg(Printable(link), Printable(*extension)));
}

}  // namespace

extern constinit const CommandRun RunEnableTiled =
    RunInTwoSteps<ParseEnableTiledOptions, EnableTiled>;

}  // namespace vorin::cli
