// enable-tiled: links the installed Tiled extension into the user's Tiled
// extensions folder, so that Tiled opens and saves level files itself.

#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "system/FileNames.h"

namespace vorin::cli {

namespace {

const CommandUsage kEnableTiledUsage{
    "enable-tiled", "",
    "Links the Tiled extension that comes with vorin-level (" VORIN_TILED_EXTENSION
    ", beside the program's folder) into your Tiled extensions folder, "
    "$XDG_CONFIG_HOME/tiled/extensions/ (default ~/.config/tiled/extensions/), so that Tiled "
    "opens and saves .89y level files. A file of that name that is not this link is left as "
    "it is."};

QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

int RunEnableTiled(const QStringList& arguments) {
    QCommandLineParser parser;
    if (const auto done = ParseCommand(parser, kEnableTiledUsage, arguments)) return *done;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(kEnableTiledUsage,
                          QStringLiteral("unexpected argument '%1'")
                              .arg(Printable(parser.positionalArguments().first())));

    const QString extension = QFileInfo(QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QStringLiteral(VORIN_TILED_EXTENSION)))
                                  .canonicalFilePath();
    if (extension.isEmpty() || !QFileInfo(extension).isFile())
        return Failed(QStringLiteral("the Tiled extension is not installed beside vorin-level "
                                     "(looked for %1 next to %2); install the vorin-pc-editor "
                                     "package or run cmake --install")
                          .arg(QStringLiteral(VORIN_TILED_EXTENSION),
                               Printable(QCoreApplication::applicationDirPath())));

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = QDir(config).filePath(QStringLiteral("tiled/extensions"));
    const QString link = QDir(folder).filePath(QFileInfo(extension).fileName());
    const QFileInfo present(link);
    if (present.isSymLink() &&
        QFileInfo(present.symLinkTarget()).canonicalFilePath() == extension) {
        PrintLine(QStringLiteral("already enabled: %1 links to %2")
                      .arg(Printable(link), Printable(extension)));
        return kExitOk;
    }
    if (present.exists() || present.isSymLink())
        return Failed(QStringLiteral("%1 is there already and is not a link to %2; it is left "
                                     "as it is (remove it and run this again to replace it)")
                          .arg(Printable(link), Printable(extension)));
    errno = 0;
    if (!QDir().mkpath(folder))
        return Failed(QStringLiteral("the folder %1 cannot be made: %2")
                          .arg(Printable(folder), SystemReason()));
    const QByteArray from = NativeFileName(extension);
    const QByteArray to = NativeFileName(link);
    if (::symlink(from.constData(), to.constData()) != 0)
        return Failed(
            QStringLiteral("the link %1 cannot be made: %2").arg(Printable(link), SystemReason()));
    PrintLine(QStringLiteral("linked %1 to %2; Tiled opens and saves .89y level files from "
                             "its next start")
                  .arg(Printable(link), Printable(extension)));
    return kExitOk;
}

}  // namespace vorin::cli
