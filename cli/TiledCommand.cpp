// enable-tiled: links the installed Tiled extension into the user's Tiled
// extensions folder, so that Tiled opens and saves level files itself.

#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <expected>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "system/FileNames.h"
#include "system/NewFolders.h"
#include "system/RegularFile.h"
#include "system/SystemCalls.h"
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
// none. It comes from the system as bytes, so an install folder that is not UTF-8 works too.
std::expected<QString, QString> ProgramFolder() {
    char* exe = ::realpath("/proc/self/exe", nullptr);
    if (exe == nullptr) return std::unexpected(posix::SystemReason(errno));
    QString folder = FileNameFromNative(QByteArray(exe));
    std::free(exe);
    folder.truncate(folder.lastIndexOf(u'/'));
    return folder;
}

// The real path of the extension installed beside the program's folder, or nothing.
std::optional<QString> InstalledExtension(const QString& programFolder) {
    const auto real = CanonicalPath(programFolder + u'/' + QStringLiteral(VORIN_TILED_EXTENSION));
    if (!real || KindOf(*real) != NameKind::File) return std::nullopt;
    return *real;
}

// Where the link at path leads, links followed, or nothing when it is no link.
std::optional<QString> LinkTarget(const QString& path) {
    struct stat st {};
    if (::lstat(NativeFileName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    const auto real = CanonicalPath(path);
    return real ? std::optional<QString>(*real) : std::optional<QString>(QString());
}

}  // namespace

int RunEnableTiled(const QStringList& arguments) {
    QCommandLineParser parser;
    if (const auto done = ParseCommand(parser, kEnableTiledUsage, arguments)) return *done;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(kEnableTiledUsage,
                          QStringLiteral("unexpected argument '%1'")
                              .arg(Printable(parser.positionalArguments().first())));

    const auto programFolder = ProgramFolder();
    if (!programFolder)
        return Failed(QStringLiteral("the Tiled extension cannot be looked for beside "
                                     "vorin-level: the program's own folder is not known (%1)")
                          .arg(programFolder.error()));
    const auto extension = InstalledExtension(*programFolder);
    if (!extension)
        return Failed(QStringLiteral("the Tiled extension is not installed beside vorin-level "
                                     "(looked for %1 next to %2); install the vorin-pc-editor "
                                     "package or run cmake --install")
                          .arg(QStringLiteral(VORIN_TILED_EXTENSION), Printable(*programFolder)));

    const auto config = UserConfigFolder();
    if (!config)
        return Failed(QStringLiteral("there is no configuration folder to link the extension "
                                     "into: %1; nothing was written")
                          .arg(config.error()));
    const QString folder = QDir(*config).filePath(QStringLiteral("tiled/extensions"));
    const QString link = QDir(folder).filePath(extension->mid(extension->lastIndexOf(u'/') + 1));
    if (LinkTarget(link) == *extension) {
        PrintLine(QStringLiteral("already enabled: %1 links to %2")
                      .arg(Printable(link), Printable(*extension)));
        return kExitOk;
    }
    // A link to nothing, or a loop of links, is something there too (KindOf says Other).
    if (KindOf(link) != NameKind::Nothing)
        return Failed(QStringLiteral("%1 is there already and is not a link to %2; it is left "
                                     "as it is (remove it and run this again to replace it)")
                          .arg(Printable(link), Printable(*extension)));
    auto made = NewFolders::Make(folder);
    if (!made) return Failed(made.error());
    const QByteArray from = NativeFileName(*extension);
    const QByteArray to = NativeFileName(link);
    if (::symlink(from.constData(), to.constData()) != 0) {
        const int err = errno;  // before Printable, which may call into the system too
        return Failed(QStringLiteral("the link %1 cannot be made: %2")
                          .arg(Printable(link), posix::SystemReason(err)));
    }
    (*made)->keep();
    PrintLine(QStringLiteral("linked %1 to %2; Tiled opens and saves .89y level files from "
                             "its next start")
                  .arg(Printable(link), Printable(*extension)));
    return kExitOk;
}

}  // namespace vorin::cli
