#include <QApplication>

#include "core/Form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vorin::Form1 window;
    window.show();
    return app.exec();
}
