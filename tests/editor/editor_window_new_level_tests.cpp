// "New Level": the checks, their messages and partial state changes, the
// clearing of both layers and the scroll ranges.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "ProgramRun.h"
#include "WindowFixture.h"
#include "model/NewLevel.h"
#include "model/PalettePicks.h"

namespace vorin::testing {
namespace {

// Every case is typed into the boxes and the button clicked, as a person makes a level.
class NewLevelTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
    }
    void create(const QString& name, const QString& height, const QString& width,
                const QString& set) {
        typeNewLevel(name, height, width, set);
    }
};

struct NewLevelCase {
    const char* label;
    const char *name, *height, *width, *set;
    const char* message;  // nullptr: accepted; "range" for a size-range message
    int lastRow, lastCol, tileSet;
};

// Every case starts from a level of lastRow 3, lastCol 4 in the Island set.
const NewLevelCase kCases[] = {
    {"empty name", "", "10", "10", "Forest", kMsgNoName, 3, 4, 1},
    {"height not a number", "a", "abc", "10", "Forest", kMsgNoHeight, 3, 4, 1},
    {"empty height", "a", "", "10", "Forest", kMsgNoHeight, 3, 4, 1},
    {"empty width keeps the new height", "a", "10", "", "Forest", kMsgNoWidth, 10, 4, 1},
    {"empty tile set keeps the new size", "a", "10", "12", "", kMsgNoTileSet, 10, 12, 1},
    {"tile set in lower case", "a", "10", "12", "canyon", kMsgNoTileSet, 10, 12, 1},
    {"tile set with a blank", "a", "10", "12", " Forest", kMsgNoTileSet, 10, 12, 1},
    {"halves round to even", "a", "2.5", "3.5", "Snow", nullptr, 2, 4, 4},
    {"single cell", "a", "0", "0", "Canyon", nullptr, 0, 0, 0},
    {"blanks and exponents", "a", " 12", "1e2", "Castle", nullptr, 12, 100, 5},
    {"name of blanks", "  ", "1", "1", "Clouds", nullptr, 1, 1, 3},
    {"negative height", "a", "-1", "5", "Forest", "range", 3, 4, 1},
    {"height beyond 16 bits", "a", "9e9", "5", "Forest", "range", 3, 4, 1},
    {"width above 1000 keeps the new height", "a", "10", "2e3", "Forest", "range", 10, 4, 1},
    {"negative width", "a", "10", "-2", "Forest", "range", 10, 4, 1},
    {"tile set checked after the sizes", "a", "-5", "10", "", "range", 3, 4, 1},
    // The size boxes take four characters: the largest level, and no 5000 cut to 500.
    {"the largest level typed", "a", "1000", "1000", "Castle", nullptr, 1000, 1000, 5},
    {"a typed 5000", "a", "5000", "10", "Forest", "range", 3, 4, 1},
};

TEST_F(NewLevelTest, ChecksRunInOrderAndLeaveThePartialStateTheyReached) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        create("start", "3", "4", "Island");
        ASSERT_TRUE(messages.isEmpty());
        level().foreground[2][2] = 9;
        level().background[2][2] = 7;
        const int vmax = form->rowScroll->maximum(), hmax = form->columnScroll->maximum();
        form->redrawTimer->stop();

        create(c.name, c.height, c.width, c.set);
        EXPECT_EQ(level().lastRow, c.lastRow);
        EXPECT_EQ(level().lastCol, c.lastCol);
        EXPECT_EQ(level().tileSet, c.tileSet);
        if (!c.message) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_TRUE(form->redrawTimer->isActive());
            const bool inside = c.lastRow >= 2 && c.lastCol >= 2;
            EXPECT_EQ(level().foreground[2][2], inside ? 0 : 9);
            EXPECT_EQ(level().background[2][2], inside ? 0 : 7);
        } else {
            ASSERT_EQ(messages.size(), 1);
            if (std::string(c.message) == "range")
                EXPECT_TRUE(messages[0].contains("0 to 1000")) << messages[0].toStdString();
            else
                EXPECT_EQ(messages[0], QString::fromLatin1(c.message));
            EXPECT_FALSE(form->redrawTimer->isActive());
            EXPECT_EQ(level().foreground[2][2], 9) << "layers stay on a message path";
            EXPECT_EQ(level().background[2][2], 7);
            EXPECT_EQ(form->rowScroll->maximum(), vmax);
            EXPECT_EQ(form->columnScroll->maximum(), hmax);
        }
        messages.clear();
    }
}

TEST_F(NewLevelTest, FirstNewLevelWithoutATileSetShowsOnlyTheTileSetMessage) {
    create("lvl", "10", "10", "");
    ASSERT_EQ(messages, QStringList{QString::fromLatin1(kMsgNoTileSet)});
    EXPECT_FALSE(form->redrawTimer->isActive());
    EXPECT_EQ(form->rowScroll->maximum(), 0);
}

TEST_F(NewLevelTest, ScrollMaximaFollowTheLevelSize) {
    const struct {
        const char* size;
        int vmax, hmax;
    } cases[] = {{"23", 0, 0}, {"24", 1, 0},      {"31", 8, 0},
                 {"32", 9, 1}, {"1e3", 977, 969}, {"1000", 977, 969}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        create("s", c.size, c.size, "Forest");
        ASSERT_TRUE(messages.isEmpty());
        EXPECT_EQ(form->rowScroll->minimum(), 0);
        EXPECT_EQ(form->rowScroll->maximum(), c.vmax);
        EXPECT_EQ(form->columnScroll->minimum(), 0);
        EXPECT_EQ(form->columnScroll->maximum(), c.hmax);
    }
}

TEST_F(NewLevelTest, ScrollValueStaysWhenItFitsTheNewMaximumAndIsLoweredOtherwise) {
    create("w", "10", "200", "Forest");
    form->columnScroll->setValue(50);
    create("w", "10", "100", "Forest");  // new maximum 69
    EXPECT_EQ(form->columnScroll->maximum(), 69);
    EXPECT_EQ(form->columnScroll->value(), 50);

    // The view follows the scroll bar at the next tick: level column 50 shows in view column 0.
    level().foreground[0][50] = 5;
    form->redrawLevel();
    const QImage& tile5 = graphics().pictures[5][2];
    EXPECT_EQ(cellImage(0, 0), tile5);

    form->columnScroll->setValue(60);
    create("w", "10", "40", "Forest");  // new maximum 9
    EXPECT_EQ(form->columnScroll->value(), 9);
}

// Both layers: a new level holds none of the last level's tiles or pieces.
TEST_F(NewLevelTest, NewLevelClearsExactlyTheCellsOfTheNewSize) {
    create("a", "5", "5", "Canyon");
    for (auto [r, c] : {std::pair{0, 0}, {10, 200}, {11, 0}, {0, 201}, {1000, 1000}}) {
        level().foreground[r][c] = 4;
        level().background[r][c] = 6;
    }
    create("b", "10", "200", "Forest");
    // Cells outside the level keep their values: no save reads them.
    for (const auto& [layer, kept] :
         {std::pair{&level().foreground, 4}, {&level().background, 6}}) {
        EXPECT_EQ((*layer)[0][0], 0);
        EXPECT_EQ((*layer)[10][200], 0);
        for (auto [r, c] : {std::pair{11, 0}, {0, 201}, {1000, 1000}})
            EXPECT_EQ((*layer)[r][c], kept);
    }
    // The tile palette shows the new set: picture 1 of set 2 at position 1.
    EXPECT_EQ(form->tilePalette->image().copy(17, 0, 16, 16), graphics().pictures[1][2]);
}

// The tile sets' pictures are made after start-up; a New Level at once, before the window
// has seen an event, shows them all the same.
TEST(NewLevelAtStart, ShowsTheTileSetBeforeAnyEvent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFileBytes(dir.filePath("main.vrnx.89y"), SmallMainGraphics(6, 12));
    WriteFileBytes(dir.filePath("backgraph.89y"), SmallPieces());
    Graphics expected;
    GraphicsReport report;
    ImportGraphics(expected, QDir(dir.path()), report);
    EditorWindow form(QDir(dir.path()), [](const QString&) {});
    form.levelNameBox->setText("a");
    form.heightBox->setText("10");
    form.widthBox->setText("10");
    form.tileSetBox->setEditText("Forest");
    form.newLevel();
    for (int n = 0; n < kTilesPerRow; ++n)
        EXPECT_EQ(form.tilePalette->image().copy(17 * n, 0, 16, 16), expected.pictures[n][2]) << n;
    EXPECT_EQ(form.playField->image().copy(3, 3, 16, 16), expected.pictures[0][2]);
}

// The window on the demo graphics, with the sample level Glade beside it.
class NewLevelAfterGladeTest : public NewLevelTest {
  protected:
    bool withGraphics() const override { return false; }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QStringList& args :
             {QStringList{dir.path()}, QStringList{"--sample-level", dir.filePath("glade.89y")}}) {
            const Ran demo = RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH), args, dir.path());
            ASSERT_EQ(demo.status, 0) << demo;
        }
        NewLevelTest::SetUp();
    }
    // How many cells of the view show something else than the blank picture.
    int cellsNotBlank() {
        form->redrawLevel();
        const QImage& blank = graphics().pictures[0][kPieceSet];
        int drawn = 0;
        for (int r = 0; r < kViewRows; ++r)
            for (int c = 0; c < kViewCols; ++c) drawn += cellImage(r, c) != blank;
        return drawn;
    }
};

// New Level after a level with pieces keeps none of them, in the level or on the screen.
TEST_F(NewLevelAfterGladeTest, ClearsThePiecesOfTheLevelBefore) {
    typeInto(form->loadNameBox, QStringLiteral("glade.89y"));
    click(form->loadButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    int pieces = 0;
    for (int r = 0; r <= level().lastRow; ++r)
        for (int c = 0; c <= level().lastCol; ++c) pieces += level().background[r][c] != 0;
    ASSERT_EQ(pieces, 17);
    form->foregroundCheck->setChecked(false);
    ASSERT_EQ(cellsNotBlank(), 17) << "the pieces alone show";

    typeNewLevel(QStringLiteral("fresh"), QStringLiteral("40"), QStringLiteral("60"),
                 QStringLiteral("Forest"));
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    for (int r = 0; r <= 40; ++r)
        for (int c = 0; c <= 60; ++c) ASSERT_EQ(level().background[r][c], 0) << r << ", " << c;
    EXPECT_EQ(cellsNotBlank(), 0) << "the pieces alone";
    form->foregroundCheck->setChecked(true);
    EXPECT_EQ(cellsNotBlank(), 0) << "both layers";
}

}  // namespace
}  // namespace vorin::testing
