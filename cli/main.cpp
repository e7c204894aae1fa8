// vorin-level: the editor's companion on the command line. Checks, mends,
// renders and converts level files without a window or a display.

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "system/HeldFolder.h"
#include "system/SignalCleanup.h"

namespace {

using namespace vorin::cli;

QString GeneralHelp() {
    QString text = QStringLiteral(
        "Usage: vorin-level COMMAND [options] FILE...\n"
        "Checks, mends, renders and converts level files of the Vorin Pc Editor.\n\n"
        "Commands:\n");
    qsizetype width = 0;  // the longest command's name sets the column of the summaries
    for (const Command& c : AllCommands()) width = std::max(width, qsizetype(std::strlen(c.name)));
    for (const Command& c : AllCommands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(c.name).leftJustified(width),
                         Wrapped(QString::fromLatin1(c.summary),
                                 kHelpWidth - 4 - static_cast<int>(width))
                             .replace(u'\n', u'\n' + QString(4 + width, u' ')));
    text += QStringLiteral(
        "\nOptions:\n"
        "  -h, --help     Displays this help.\n"
        "  -v, --version  Displays the version.\n\n"
        "'vorin-level COMMAND --help' shows the options of a command.\n"
        "Exit status: 0 success, 1 a file refused or a check failed, 2 wrong usage.\n");
    return text;
}

// What a run that was killed outright left in an output folder, cleared as a command first
// holds the folder.
void TellClearedRun(const vorin::ClearedRuns& cleared) {
    const QString what = cleared.run.files == 0
                             ? QStringLiteral("the empty run folder")
                             : vorin::Counted(static_cast<std::int64_t>(cleared.run.files),
                                              "temporary file", "temporary files");
    PrintError(QStringLiteral("removed %1 that an earlier run (process %2) left in \"%3\"")
                   .arg(what)
                   .arg(cleared.run.pid)
                   .arg(cleared.folder));
}

// Runs a command with the signal handlers in place from its start to its end: once a save
// has put a file in place, a signal no longer ends the command half done, nor falls back to
// the default between two saves, and the exit status tells what the disk holds.
int RunWholeCommand(const Command& command, const QStringList& arguments) {
    const vorin::posix::CleanupHandlersInstalled whole;
    vorin::ClearDeadRunsWith(TellClearedRun);
    const int status = static_cast<int>(command.run(arguments));
    vorin::posix::HoldSignalsToTheEnd();
    return status;
}

int GeneralUsageError(const QString& message) {
    std::fprintf(stderr,
                 "vorin-level: %s\nUsage: vorin-level COMMAND [options] FILE...\n"
                 "Try 'vorin-level --help' for the commands.\n",
                 vorin::Printable(message).toLocal8Bit().constData());
    return static_cast<int>(ExitStatus::Usage);
}

}  // namespace

int main(int argc, char** argv) {
    // Images are built and written without a window system: a core application
    // needs no display, whatever QT_QPA_PLATFORM says.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORIN_VERSION));

    const QStringList arguments = CommandArguments(argc, argv);
    if (arguments.isEmpty()) return GeneralUsageError(QStringLiteral("no command given"));
    const QString first = arguments.first();
    if (first == u"--help" || first == u"-h" || first == u"help") {
        std::fputs(GeneralHelp().toLocal8Bit().constData(), stdout);
        return static_cast<int>(ExitStatus::Ok);
    }
    if (first == u"--version" || first == u"-v") {
        std::printf("vorin-level %s\n", VORIN_VERSION);
        return static_cast<int>(ExitStatus::Ok);
    }
    for (const Command& c : AllCommands())
        if (first == QLatin1String(c.name)) return RunWholeCommand(c, arguments);
    if (first.startsWith(u'-'))
        return GeneralUsageError(
            QStringLiteral("unknown option '%1' before the command").arg(first));
    return GeneralUsageError(QStringLiteral("unknown command '%1'").arg(first));
}
