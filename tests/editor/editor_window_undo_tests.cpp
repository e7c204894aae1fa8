// Undo and redo as a person reaches them: keys sent to the widget with the
// focus, clicks on the play field and the palettes, names typed into the boxes.
// What an undo gives back shows at once, so the redraw timer is stopped before it.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "LevelFiles.h"
#include "WindowFixture.h"
#include "formats/ti89/LevelFile.h"
#include "render/Palettes.h"

namespace vorin::testing {
namespace {

class UndoKeys : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
    }

    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoShiftZ() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoY() { key(Qt::Key_Y, Qt::ControlModifier); }

    // Draws the palette expected for a set over a copy of the shown one, so both have the same
    // size and format and can be compared as whole images.
    QImage paletteOf(int set) {
        QImage palette = form->tilePalette->image().copy();
        DrawTilePalette(graphics(), palette, set);
        return palette;
    }

    // Saves with Return in the save box, as a person does, and reads the file back.
    Level saveAndRead(const QString& file) {
        // Focus stays in the save box afterwards, where Ctrl+Z is the box's own, so a test that
        // goes on to undo calls leaveTheBoxes() first.
        typeInto(form->saveNameBox, file);
        key(Qt::Key_Return);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        Level saved;
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(DecodeLevelFile(ReadFileBytes(dir.filePath(file)), saved).has_value())
            << file.toStdString();
        return saved;
    }

    void expectBoxes(const char* name, const char* height, const char* width) {
        EXPECT_EQ(form->levelNameBox->text(), QString::fromLatin1(name));
        EXPECT_EQ(form->heightBox->text(), QString::fromLatin1(height));
        EXPECT_EQ(form->widthBox->text(), QString::fromLatin1(width));
    }
};

TEST_F(UndoKeys, CtrlZTakesAStrokeBackAndBothRedoKeysDoItAgain) {
    typeNewLevel("undo", "5", "5", "Forest");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    form->redrawTimer->stop();
    pickTile(3);
    clickCell(1, 1);
    ASSERT_EQ(level().foreground[1][1], 3);
    // With the timer stopped the stroke is drawn by hand, so that the view shows tile 3 before the
    // first undo has to change it.
    form->redrawLevel();
    ASSERT_EQ(cellImage(1, 1), picture(3, 2));

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tile;
    } steps[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 0},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {"Ctrl+Z again", Qt::Key_Z, Qt::ControlModifier, 0},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, 3},
    };
    // Each step saves the level as well, so the stroke is checked in the view and in the file, and
    // the later steps show that a save does not end the undo history.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        leaveTheBoxes();
        key(s.key, s.modifiers);
        EXPECT_EQ(cellImage(1, 1), picture(s.tile, 2)) << "the view shows it at once";
        EXPECT_EQ(saveAndRead(QStringLiteral("undo.89y")).foreground[1][1], s.tile);
    }
    // Past the first stroke there is nothing more: the New Level was the first level.
    leaveTheBoxes();
    // The last step was a redo, so the first undo takes the stroke back. The second finds nothing
    // to undo and must leave the 5 x 5 level in place.
    undo();
    undo();
    EXPECT_EQ(level().lastRow, 5);
    EXPECT_EQ(level().foreground[1][1], 0);
}

TEST_F(UndoKeys, InATextBoxTheKeysAreTheBoxsOwn) {
    typeNewLevel("undo", "5", "5", "Forest");
    pickTile(3);
    clickCell(1, 1);
    clickCell(2, 2);
    leaveTheBoxes();
    undo();
    ASSERT_EQ(level().foreground[2][2], 0);
    // Now both an undo (the first stroke) and a redo (the second) wait.
    QWidget* const boxes[] = {form->loadNameBox, form->heightBox,    form->widthBox,
                              form->saveNameBox, form->levelNameBox, form->tileSetBox};
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The combo box is the one box here that is not a QLineEdit; the static_cast relies on
        // that, so a box of another kind added to the list needs its own branch.
        auto text = [box] {
            auto* combo = qobject_cast<QComboBox*>(box);
            return combo ? combo->currentText() : static_cast<QLineEdit*>(box)->text();
        };
        typeInto(box, "7x");
        undo();
        // The text a box goes back to differs from box to box, so the check is only that the
        // typing is gone.
        EXPECT_NE(text(), QStringLiteral("7x")) << "the box did not undo its typing";
        EXPECT_EQ(level().foreground[1][1], 3) << "Ctrl+Z in a text box undid a stroke";
        redoY();
        redoShiftZ();
        EXPECT_EQ(level().foreground[2][2], 0) << "a redo key in a text box redid a stroke";
    }
    leaveTheBoxes();
    // The redo that waited through all the typing must still be there: it brings back the second
    // stroke, and the two undos then take back the second and the first.
    redoY();
    EXPECT_EQ(level().foreground[2][2], 3);
    undo();
    undo();
    EXPECT_EQ(level().foreground[1][1], 0);
}

TEST_F(UndoKeys, NewLevelUndoneGivesTheOldLevelBackAsItWasShown) {
    typeNewLevel("first", "40", "60", "Snow");
    pickTile(3);
    form->rowScroll->setValue(10);
    // Cells are clicked by their place in the view: with the top row at 10, view row 2 is level
    // row 12.
    clickCell(2, 3);
    ASSERT_EQ(level().foreground[12][3], 3);
    // A deep copy, so the picture stays that of the Snow palette when the widget draws the next
    // one.
    const QImage snowPalette = form->tilePalette->image().copy();

    typeNewLevel("second", "20", "30", "Castle");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(level().foreground[12][3], 0);
    ASSERT_EQ(form->rowScroll->value(), 0);
    form->redrawTimer->stop();
    leaveTheBoxes();
    undo();
    EXPECT_EQ(level().lastRow, 40);
    EXPECT_EQ(level().lastCol, 60);
    EXPECT_EQ(level().tileSet, 4);
    EXPECT_EQ(level().foreground[12][3], 3);
    expectBoxes("first", "40", "60");
    // The ends of the bars follow the old size again: 40 - 23 = 17 rows and 60 - 31 = 29 columns.
    EXPECT_EQ(form->rowScroll->maximum(), 17);
    EXPECT_EQ(form->columnScroll->maximum(), 29);
    EXPECT_EQ(form->rowScroll->value(), 10);
    EXPECT_EQ(form->tilePalette->image(), snowPalette);
    // View row 2 shows level row 12 only because the undo also put the scroll bar back to 10.
    EXPECT_EQ(cellImage(2, 3), picture(3, 4));

    redoY();
    EXPECT_EQ(level().lastRow, 20);
    EXPECT_EQ(level().tileSet, 5);
    EXPECT_EQ(level().foreground[12][3], 0);
    expectBoxes("second", "20", "30");
    // A last row of 20 is less than 23, so the whole height fits and the bar has nowhere to go.
    // View rows and level rows are then the same, and cell (12, 3) below is level row 12.
    EXPECT_EQ(form->rowScroll->maximum(), 0);
    EXPECT_EQ(form->tilePalette->image(), paletteOf(5));
    EXPECT_EQ(cellImage(12, 3), picture(0, 5));
    EXPECT_EQ(saveAndRead(QStringLiteral("second.89y")).tileSet, 5);
}

TEST_F(UndoKeys, ALoadAndAStrokeOnItAreTakenBackOneByOne) {
    WriteFileBytes(dir.filePath("lvl1.89y"), Hex(WorkedExampleHex()));
    typeNewLevel("mine", "30", "40", "Snow");
    pickTile(3);
    clickCell(1, 1);

    typeInto(form->loadNameBox, "lvl1.89y");
    key(Qt::Key_Return);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(level().tileSet, 2);
    expectBoxes("lvl1", "1", "1");
    pickTile(4);
    // The loaded level holds tile 5 here. The stroke puts 4 over it, so its undo has to give back
    // 5 and not an empty cell.
    clickCell(0, 0);
    ASSERT_EQ(level().foreground[0][0], 4);

    form->redrawTimer->stop();
    undo();
    EXPECT_EQ(level().foreground[0][0], 5);
    EXPECT_EQ(cellImage(0, 0), picture(5, 2)) << "the view shows it at once";
    expectBoxes("lvl1", "1", "1");

    // The whole load is one step: size, tile set, both layers, boxes, scroll ranges and palette go
    // back together, and the stroke made before the load is there again.
    undo();
    EXPECT_EQ(level().lastRow, 30);
    EXPECT_EQ(level().lastCol, 40);
    EXPECT_EQ(level().tileSet, 4);
    EXPECT_EQ(level().foreground[1][1], 3);
    EXPECT_EQ(level().foreground[0][0], 0);
    EXPECT_EQ(level().background[0][1], 0) << "the load's pieces went with it";
    expectBoxes("mine", "30", "40");
    EXPECT_EQ(form->rowScroll->maximum(), 7);
    EXPECT_EQ(form->columnScroll->maximum(), 9);
    EXPECT_EQ(form->tilePalette->image(), paletteOf(4));
    EXPECT_EQ(cellImage(1, 1), picture(3, 4));

    const Level saved = saveAndRead(QStringLiteral("mine.89y"));
    EXPECT_EQ(saved.foreground[1][1], 3);
    EXPECT_EQ(saved.lastRow, 30);
    EXPECT_EQ(saved.tileSet, 4);

    // Then the stroke on the first level, and before that level there is nothing.
    leaveTheBoxes();
    // The history reaches back past the load: this undo takes the stroke at (1, 1), and the next
    // has nothing left and keeps the 30 x 40 level.
    undo();
    EXPECT_EQ(level().foreground[1][1], 0);
    undo();
    EXPECT_EQ(level().lastRow, 30);
    expectBoxes("mine", "30", "40");
}

TEST_F(UndoKeys, ReturnInTheFileBoxesPressesTheirButtons) {
    typeNewLevel("ret", "3", "3", "Island");
    pickTile(2);
    clickCell(0, 0);
    typeInto(form->saveNameBox, "ret.89y");
    key(Qt::Key_Return);
    ASSERT_TRUE(QFile::exists(dir.filePath("ret.89y")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // This level differs from the saved one in name, size and tile set, so the checks after the
    // load cannot pass on what was there before.
    typeNewLevel("other", "8", "8", "Canyon");
    typeInto(form->loadNameBox, "ret.89y");
    key(Qt::Key_Return);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    expectBoxes("ret", "3", "3");
    EXPECT_EQ(level().tileSet, 1);
    EXPECT_EQ(level().foreground[0][0], 2);

    typeInto(form->loadNameBox, "missing.89y");
    key(Qt::Key_Return);
    // Fatal, because messages[0] is read next; the list was empty until now, so the one message is
    // from this load.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("missing.89y")) << messages[0].toStdString();
}

}  // namespace
}  // namespace vorin::testing
