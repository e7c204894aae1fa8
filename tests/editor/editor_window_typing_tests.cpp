// What a person types reaches the rules unchanged: every case is typed into the
// focused box key by key, focus moves on by Tab as a person would, and the
// button is clicked with the mouse.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "WindowFixture.h"
#include "formats/ti89/LevelFile.h"
#include "model/NewLevel.h"

namespace vorin::testing {
namespace {

class Typing : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Typed keys go to the focused widget of the active window, so the window has to be active
        // before a case types.
        showActive();
    }
};

TEST_F(Typing, TileSetNamesReachTheRulesExactlyAsTyped) {
    // A name must match whole and in case, so even "Canyon " with its trailing space is refused.
    // The accepted names give 2 and 5, which differ from the 0 set before each case, so that reset
    // cannot pass for a match.
    const struct {
        const char* typed;
        int tileSet;  // -1: refused with the tile-set message
    } cases[] = {
        {"canyon", -1},  {"snow", -1}, {"Isl", -1},   {"Cas", -1},
        {"Canyon ", -1}, {"", -1},     {"Forest", 2}, {"Castle", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The checks below compare the whole list, so nothing from the case before may be left in
        // it.
        messages.clear();
        level().tileSet = 0;
        typeNewLevel("lvl", "10", "12", QString::fromLatin1(c.typed));
        // An editable combo box can complete what is typed: "Isl" has to stay "Isl" and not become
        // "Island".
        EXPECT_EQ(form->tileSetBox->currentText(), QString::fromLatin1(c.typed));
        if (c.tileSet < 0) {
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(kMsgNoTileSet)});
            EXPECT_EQ(level().tileSet, 0);
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_EQ(level().tileSet, c.tileSet);
        }
        EXPECT_EQ(form->tileSetBox->count(), 6) << "typed text is never added to the list";
    }
}

TEST_F(Typing, AnEntryPickedFromTheListIsTaken) {
    typeInto(form->levelNameBox, "lvl");
    typeInto(form->heightBox, "10");
    typeInto(form->widthBox, "12");
    form->tileSetBox->showPopup();
    auto* view = form->tileSetBox->view();
    // The list has to be on screen before its row positions are used for a click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex snow = view->model()->index(4, 0);
    // Item views take mouse events on their viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(snow).center());
    EXPECT_EQ(form->tileSetBox->currentText(), QStringLiteral("Snow"));
    click(form->newLevelButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(level().tileSet, 4);
}

TEST_F(Typing, TypingStopsAtTheBoxLimits) {
    // The fifth key is dropped, which leaves 1000; the name box likewise drops the ninth.
    typeInto(form->heightBox, "10000");
    EXPECT_EQ(form->heightBox->text(), QStringLiteral("1000"));
    typeInto(form->levelNameBox, "ninechars");
    EXPECT_EQ(form->levelNameBox->text(), QStringLiteral("ninechar"));
}

// A 1001 x 1001 level cannot be saved, but a file may say so and hold no codes at all.
std::vector<std::uint8_t> LargestLevelFile() {
    std::vector<std::uint8_t> bytes(kLevelDataStart, 0);
    for (std::uint8_t b : {0x00, 0x17, 0x22, 0x7B, 0x1F, 0x02}) bytes.push_back(b);
    bytes.resize(bytes.size() + 10, 0);  // the kept words and bytes
    // Each size is two bytes, high byte first: 0x03E8 is 3 * 256 + 232 = 1000, the last index and
    // so 1001 rows or columns.
    for (std::uint8_t b : {0x03, 0x03, 0xE8, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x00})
        bytes.push_back(b);  // tile set 3, 1000 x 1000, no codes in either layer
    return bytes;
}

TEST_F(Typing, ALoaded1000ShowsWholeAndNewLevelKeepsIt) {
    WriteFileBytes(dir.filePath("huge.89y"), LargestLevelFile());
    typeInto(form->loadNameBox, "huge.89y");
    click(form->loadButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form->heightBox->text(), QStringLiteral("1000"));
    EXPECT_EQ(form->widthBox->text(), QStringLiteral("1000"));

    // Height and width are not typed here: New Level has to take the 1000s that the load put into
    // the boxes.
    typeInto(form->levelNameBox, "big");
    typeInto(form->tileSetBox, "Island");
    tab();
    click(form->newLevelButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(level().lastRow, 1000);
    EXPECT_EQ(level().lastCol, 1000);
}

TEST_F(Typing, TabReachesTheScrollBarsAndTheArrowsMoveThem) {
    typeNewLevel("wide", "100", "100", "Forest");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    form->piecePalette->setFocus(Qt::TabFocusReason);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), form->columnScroll);
    QTest::keyClick(form->columnScroll, Qt::Key_End);
    // The end is 100 - 31 = 69: columns 69 to 100 are the last 32.
    EXPECT_EQ(form->columnScroll->value(), 69);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), form->rowScroll);
    QTest::keyClick(form->rowScroll, Qt::Key_Down);
    QTest::keyClick(form->rowScroll, Qt::Key_Down);
    // Each Down moves the bar by one row, so two give 2.
    EXPECT_EQ(form->rowScroll->value(), 2);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), form->loadNameBox);
}

}  // namespace
}  // namespace vorin::testing
