#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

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

// The options QApplication takes out of the arguments (Qt's own list, with one dash or two,
// and "-name=value" or "-name value"), so that a wrong one is told before Qt needs a display.
constexpr std::string_view kQtValueOptions[] = {"platform",        "platformpluginpath",
                                                "platformtheme",   "plugin",
                                                "qwindowgeometry", "geometry",
                                                "qwindowtitle",    "title",
                                                "qwindowicon",     "icon",
                                                "display",         "name",
                                                "session",         "style",
                                                "stylesheet",      "visual",
                                                "qmljsdebugger"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                         "dograb",  "testability", "sync"};

template <std::size_t N>
bool Among(std::string_view name, const std::string_view (&names)[N]) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// The first argument that is neither Qt's nor a value of one of Qt's.
std::optional<std::string_view> FirstForeignArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') return arg;
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool inline_value = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (Among(name, kQtValueOptions)) {
            if (!inline_value && ++i == argc) return arg;  // its value is missing
        } else if (inline_value || !Among(name, kQtFlags)) {
            return arg;
        }
    }
    return std::nullopt;
}

int UsageError(const QString& argument) {
    std::fprintf(stderr,
                 "vorin-editor: unexpected argument '%s'\nUsage: vorin-editor [options]\n"
                 "Try 'vorin-editor --help' for more.\n",
                 vorin::Printable(argument).toLocal8Bit().constData());
    return 2;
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
    if (const auto foreign = FirstForeignArgument(argc, argv))
        return UsageError(QString::fromLocal8Bit(foreign->data(), qsizetype(foreign->size())));
    QApplication app(argc, argv);
    // Qt has taken its own options out of the list by now; anything left is a mistake.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty())
        return UsageError(rest.first());
    vorin::EditorWindow window;
    window.show();
    return app.exec();
}
