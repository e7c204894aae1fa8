// Saving and loading through the window's buttons: what the boxes, the view
// and the timers show afterwards, and that a refused load leaves them alone.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "WindowFixture.h"

namespace vorin::testing {
namespace {

// Drives the window through its file-name boxes and its load and save methods, then checks both
// the file and the screen. The helpers fill a box before they call the matching method, since the
// name is taken from the box. The tests follow a level from one window through a file into a
// second window, then try loads and saves that must be refused. Both windows report into the same
// messages list, so it is checked or cleared between steps.
class LoadSaveWindow : public WindowTest {
  protected:
    void newLevel(const QString& name, const QString& h, const QString& w, const QString& set) {
        setNewLevel(name, h, w, set);
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    void save(const QString& file) {
        form->saveNameBox->setText(file);
        form->saveLevel();
    }
    void load(const QString& file) {
        form->loadNameBox->setText(file);
        form->loadLevel();
    }
};

TEST_F(LoadSaveWindow, LoadShowsTheLevelInTheBoxesPaletteAndView) {
    newLevel("big", "40", "60", "Snow");
    level().foreground[0][0] = 7;
    level().background[39][59] = 3;
    save("big.89y");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A second window starts from nothing and loads the file.
    EditorWindow other(QDir(dir.path()), [this](const QString& text) { messages << text; });
    other.loadNameBox->setText("big.89y");
    other.loadLevel();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(other.levelNameBox->text(), QStringLiteral("big"));
    EXPECT_EQ(other.heightBox->text(), QStringLiteral("40"));
    EXPECT_EQ(other.widthBox->text(), QStringLiteral("60"));
    // A set's number is its place in the tile set list counted from 0, so Snow is 4.
    EXPECT_EQ(other.level().tileSet, 4);
    // The scroll range ends 23 below the last row and 31 below the last column: 40 - 23 = 17 and
    // 60 - 31 = 29.
    EXPECT_EQ(other.rowScroll->maximum(), 17);
    EXPECT_EQ(other.columnScroll->maximum(), 29);
    EXPECT_TRUE(other.redrawTimer->isActive());
    EXPECT_EQ(other.level().foreground[0][0], 7);
    EXPECT_EQ(other.level().background[39][59], 3);
    // The foreground is drawn from row 0, column 0 and the palette shows set 4.
    EXPECT_EQ(other.playField->image().copy(3, 3, 16, 16), other.graphics().pictures[7][4]);
    // Palette cells lie 17 pixels apart and are 16 wide, so x = 17 is position 1, which shows
    // picture 1.
    EXPECT_EQ(other.tilePalette->image().copy(17, 0, 16, 16), other.graphics().pictures[1][4]);
}

TEST_F(LoadSaveWindow, RefusedLoadLeavesTheWindowAsItWas) {
    newLevel("keep", "30", "40", "Forest");
    level().foreground[3][3] = 2;
    form->rowScroll->setValue(4);
    WriteFileBytes(dir.filePath("short.89y"), std::vector<std::uint8_t>(50, 0));

    for (const char* file : {"missing.89y", "short.89y", ""}) {
        SCOPED_TRACE(file);
        messages.clear();
        const QImage field = form->playField->image().copy();
        const QImage palette = form->tilePalette->image().copy();
        load(file);
        ASSERT_EQ(messages.size(), 1);
        // The empty name has no text to look for, so only the number of messages is checked for
        // it.
        if (*file) {
            EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
        }
        EXPECT_EQ(form->levelNameBox->text(), QStringLiteral("keep"));
        EXPECT_EQ(form->heightBox->text(), QStringLiteral("30"));
        EXPECT_EQ(form->widthBox->text(), QStringLiteral("40"));
        EXPECT_EQ(form->rowScroll->maximum(), 7);
        // 4 is neither the start nor the end of the range 0 to 7, so a scroll bar that was reset
        // or moved to its limit would show.
        EXPECT_EQ(form->rowScroll->value(), 4);
        EXPECT_EQ(form->columnScroll->maximum(), 9);
        EXPECT_EQ(level().lastRow, 30);
        EXPECT_EQ(level().lastCol, 40);
        EXPECT_EQ(level().tileSet, 2);
        EXPECT_EQ(level().foreground[3][3], 2);
        EXPECT_EQ(form->playField->image(), field);
        EXPECT_EQ(form->tilePalette->image(), palette);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.89y")));
}

TEST_F(LoadSaveWindow, RefusedSaveShowsAMessageAndKeepsTheOldFile) {
    newLevel("lvl", "1", "1", "Forest");
    WriteFileBytes(dir.filePath("old.89y"), Hex("01 02 03"));
    level().foreground[0][0] = 196;  // no single code can hold it
    save("old.89y");
    ASSERT_EQ(messages.size(), 1);
    // A save that emptied the file before finding that the level cannot be encoded would fail
    // here.
    EXPECT_EQ(ReadFileBytes(dir.filePath("old.89y")), Hex("01 02 03"));

    messages.clear();
    save("123");
    ASSERT_EQ(messages.size(), 1) << "a numeric file name is refused with a message";
    EXPECT_FALSE(QFile::exists(dir.filePath("123")));
}

}  // namespace
}  // namespace vorin::testing
