#include <QApplication>

#include "editor/EditorWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vorin::EditorWindow window;
    window.show();
    return app.exec();
}
