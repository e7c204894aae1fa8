// The floor of the start-up benchmark: a plain window of the editor's size and
// title, shown at once, with nothing in it and nothing read before it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vorin Pc Editor"));
    window.setFixedSize(816, 598);
    window.show();
    return app.exec();
}
