#pragma once
// A window started in a temporary folder with small graphics files of known
// content, and the messages it showed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestSupport.h"
#include "editor/EditorWindow.h"

namespace vorin::testing {

// Graphics where every sprite of a set is solid: tile n of set s is black in
// the rows up to n mod 16 and white below, so pictures differ from each other.
inline std::vector<std::uint8_t> SmallMainGraphics(int sets, int tilesPerSet) {
    std::vector<std::uint8_t> bytes(86, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    for (int s = 0; s < sets; ++s) {
        bytes.push_back(1);
        bytes.push_back(static_cast<std::uint8_t>(tilesPerSet));
        for (int n = 0; n < tilesPerSet; ++n)
            for (int r = 0; r < 16; ++r) {
                const std::uint8_t v = r <= (n + s) % 16 ? 0xFF : 0x00;
                for (int i = 0; i < 4; ++i) bytes.push_back(v);  // plane A and B words
            }
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Pieces whose plane-A words are all set (light grey) in every row.
inline std::vector<std::uint8_t> SmallPieces() {
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 62; ++p)
        for (int r = 0; r < 16; ++r) {
            bytes.insert(bytes.end(), {0xFF, 0xFF, 0x00, 0x00});
        }
    return bytes;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (withGraphics()) {
            WriteFileBytes(dir.filePath("main.vrnx.89y"), SmallMainGraphics(6, 12));
            WriteFileBytes(dir.filePath("backgraph.89y"), SmallPieces());
        }
        form = std::make_unique<EditorWindow>(QDir(dir.path()),
                                              [this](const QString& text) { messages << text; });
        QCoreApplication::processEvents();
    }
    void TearDown() override { form.reset(); }
    virtual bool withGraphics() const { return true; }

    Level& level() { return form->level(); }
    EditingTools& tools() { return form->tools(); }
    Graphics& graphics() { return form->graphics(); }
    // The pixels of the picture of view cell (row, col) on the play field.
    QImage cellImage(int row, int col) const {
        return form->playField->image().copy(17 * col + 3, 17 * row + 3, 16, 16);
    }

    // A level made as the test's setting, the boxes filled directly: for tests whose point
    // lies after New Level. What a person types is typed by typeNewLevel.
    void setNewLevel(const QString& name, const QString& height, const QString& width,
                     const QString& set) {
        form->levelNameBox->setText(name);
        form->heightBox->setText(height);
        form->widthBox->setText(width);
        form->tileSetBox->setEditText(set);
        form->newLevel();
    }

    // The window shown and active, so that it takes keys and clicks.
    void showActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Clicks into the box, selects what it holds and types over it; the keys go to
    // whichever widget has the focus then, as a keyboard's do.
    void typeInto(QWidget* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == box || box->isAncestorOf(focus)) << box->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::keyClicks(focus, text);
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // A key as the keyboard sends it: to the widget with the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), k, m);
    }
    // A left click on tile p of the tile palette, a click on a view cell of the play field.
    void pickTile(int p) {
        QTest::mouseClick(form->tilePalette, Qt::LeftButton, {},
                          QPoint(17 * (p % 10) + 8, 17 * (p / 10) + 8));
    }
    void clickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->playField, button, {}, QPoint(17 * col + 10, 17 * row + 10));
    }
    // Takes the focus out of the text boxes, as a click elsewhere does: the left button
    // picks nothing in the piece palette.
    void leaveTheBoxes() {
        QTest::mouseClick(form->piecePalette, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_EQ(QApplication::focusWidget(), form->piecePalette);
    }
    const QImage& picture(int n, int set) { return graphics().pictures[n][set]; }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // New Level as a person makes it: the four boxes typed, Tab away from the combo box
    // (it loses focus, as it does when a person moves on), the button clicked.
    void typeNewLevel(const QString& name, const QString& height, const QString& width,
                      const QString& set) {
        typeInto(form->levelNameBox, name);
        typeInto(form->heightBox, height);
        typeInto(form->widthBox, width);
        typeInto(form->tileSetBox, set);
        tab();
        click(form->newLevelButton);
    }

    QTemporaryDir dir;
    std::unique_ptr<EditorWindow> form;
    QStringList messages;
};

}  // namespace vorin::testing
