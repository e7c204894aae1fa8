// A floor of the start-up benchmark: the editor's window with its controls at their places,
// the editor's own control classes, and nothing else: no graphics read, no grid drawn, no
// handler wired, shown at once.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include "editor/MessageSink.h"
#include "editor/PictureBox.h"
#include "editor/TextBox.h"
#include "editor/WrappingButton.h"

namespace {

using vorin::PictureBox;
using vorin::TextBox;
using vorin::WrappingButton;

template <class W>
void Place(W* widget, const char* name, QRect at) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(at);
}

void AddPictureBoxes(QWidget& w) {
    Place(new PictureBox(QSize(553, 417), &w), "Spielfeld", {240, 16, 553, 417});
    Place(new PictureBox(QSize(193, 313), &w), "tiles", {16, 16, 193, 313});
    Place(new PictureBox(QSize(353, 81), &w), "objects", {240, 456, 353, 81});
    Place(new QScrollBar(Qt::Horizontal, &w), "HScroll1", {240, 432, 553, 17});
    Place(new QScrollBar(Qt::Vertical, &w), "VScroll1", {224, 16, 17, 417});
}

void AddFields(QWidget& w) {
    const struct {
        const char* name;
        QRect at;
        int limit;
    } boxes[] = {
        {"textLoad", {8, 528, 73, 25}, 0},     {"LevelHeight", {104, 384, 41, 25}, 3},
        {"LevelWidth", {104, 416, 41, 25}, 3}, {"Textsave", {96, 528, 73, 25}, 0},
        {"LevelName", {104, 352, 73, 25}, 8},
    };
    for (const auto& b : boxes) Place(new TextBox(b.limit, &w), b.name, b.at);
    const struct {
        const char* name;
        const char* text;
        QRect at;
    } labels[] = {
        {"Label1", "Level Name", {16, 352, 81, 25}},
        {"Label2", "Level Height", {16, 384, 81, 25}},
        {"Label3", "Level Width", {16, 416, 81, 25}},
        {"Label4", "Tile Set", {16, 448, 81, 17}},
    };
    for (const auto& l : labels) Place(new QLabel(QString::fromLatin1(l.text), &w), l.name, l.at);
    auto* tileSet = new QComboBox(&w);
    Place(tileSet, "TileSet", {104, 448, 105, 21});
    tileSet->setEditable(true);
}

void AddCommands(QWidget& w) {
    Place(new QPushButton(QStringLiteral("Load Level"), &w), "LoadLevel", {8, 488, 73, 33});
    Place(new QPushButton(QStringLiteral("SaveLevel"), &w), "SaveLevel", {96, 488, 73, 33});
    Place(new WrappingButton(QStringLiteral("New Level"), &w), "NewLevel", {184, 488, 49, 65});
    auto* background = new QCheckBox(QStringLiteral("Background"), &w);
    Place(background, "Backgroundcheck", {600, 496, 97, 25});
    auto* foreground = new QCheckBox(QStringLiteral("Foreground"), &w);
    Place(foreground, "Foregroundcheck", {600, 456, 97, 33});
    background->setChecked(true);
    foreground->setChecked(true);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromLatin1(vorin::kAppTitle));
    window.setFixedSize(816, 598);
    AddPictureBoxes(window);
    AddFields(window);
    AddCommands(window);
    window.show();
    return app.exec();
}
