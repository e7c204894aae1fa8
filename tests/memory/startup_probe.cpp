// Starts the editor's window on the graphics files of one folder and tells how much memory
// that took at its peak. Usage: startup_probe FOLDER
//   stdout, line 1: the peak resident memory (VmHWM of /proc/self/status) in kB
//   stdout, line 2: the tile counts of sets 0 to 10, separated by blanks
//   stderr: every line of every message of the start-up, as "message: <line>"
// The window is not shown and no message box opens: the messages are only collected.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "editor/EditorWindow.h"

namespace {

// The VmHWM figure in kB, or -1 when the kernel does not give it.
long long PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:")) continue;
        bool ok = false;
        const long long kb = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kb : -1;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_probe FOLDER\n");
        return 2;
    }
    QStringList messages;
    const vorin::EditorWindow form(QDir(QString::fromLocal8Bit(argv[1])),
                                   [&messages](const QString& text) { messages << text; });
    // The start-up messages are posted to be shown once the event loop runs.
    QCoreApplication::processEvents();

    const long long kb = PeakResidentKb();
    if (kb < 0) {
        std::fprintf(stderr, "no VmHWM in /proc/self/status\n");
        return 1;
    }
    std::printf("%lld\n", kb);
    for (int s = 0; s < vorin::kPictureSets; ++s)
        std::printf(s == 0 ? "%d" : " %d", form.graphics().tileCounts[s]);
    std::printf("\n");
    for (const QString& text : messages)
        for (const QString& line : text.split(QLatin1Char('\n')))
            std::fprintf(stderr, "message: %s\n", qPrintable(line));
    return 0;
}
