#include <QApplication>
#include <cstdio>
#include <cstring>

#include "editor/EditorWindow.h"
#include "system/DisplayText.h"

namespace {

constexpr const char* kUsage =
    "Usage: vorin-editor [options]\n"
    "Opens the Vorin Pc Editor, the level editor for the TI-89 game Vorin, on the\n"
    "current folder: it reads the game graphics main.vrnx.89y and backgraph.89y\n"
    "(and dass.bmp, if there is one) from there, writes their bitmaps into Graphs/,\n"
    "and saves and loads levels there. 'vorin-demo-graphics DIR' writes a set of\n"
    "graphics into DIR.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays the version.\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed to Qt.\n";

bool Is(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application object exists, which would need a display.
    if (argc > 1 && Is(argv[1], "-h", "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && Is(argv[1], "-v", "--version")) {
        std::printf("vorin-editor %s\n", VORIN_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    // Qt has taken its own options out of the list by now; anything left is a mistake.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        std::fprintf(stderr,
                     "vorin-editor: unexpected argument '%s'\nUsage: vorin-editor [options]\n"
                     "Try 'vorin-editor --help' for more.\n",
                     vorin::Printable(rest.first()).toLocal8Bit().constData());
        return 2;
    }
    vorin::EditorWindow window;
    window.show();
    return app.exec();
}
