// The window's layout and the state that start-up leaves.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "WindowFixture.h"
#include "editor/TextBox.h"

namespace vorin::testing {
namespace {

// One expected control. The name is the widget's object name, by which the layout test finds it,
// and x and y are relative to its parent widget, as QWidget::geometry() reports them.
struct ControlLayout {
    const char* name;
    int x, y, w, h;
    const char* caption;  // button, check box and label text; nullptr for none
    // Compared for TextBox controls alone, so the 0 in the rows of other controls is not checked.
    int maxLength;        // typing limit of text boxes; 0 for none
};

// The scroll bars share an edge pixel with the play field: VScroll1 covers x 224 to 240 and the
// field starts at 240; HScroll1 starts at y 432, the field's last row (16 + 417 - 1).
const ControlLayout kLayout[] = {
    {"Spielfeld", 240, 16, 553, 417, nullptr, 0},
    {"tiles", 16, 16, 193, 313, nullptr, 0},
    {"objects", 240, 456, 353, 81, nullptr, 0},
    {"HScroll1", 240, 432, 553, 17, nullptr, 0},
    {"VScroll1", 224, 16, 17, 417, nullptr, 0},
    {"textLoad", 8, 528, 73, 25, nullptr, 0},
    {"Label1", 16, 352, 81, 25, "Level Name", 0},
    {"LevelHeight", 104, 384, 41, 25, nullptr, 4},
    {"Label2", 16, 384, 81, 25, "Level Height", 0},
    {"LevelWidth", 104, 416, 41, 25, nullptr, 4},
    {"Label3", 16, 416, 81, 25, "Level Width", 0},
    {"LoadLevel", 8, 488, 73, 33, "Load Level", 0},
    {"SaveLevel", 96, 488, 73, 33, "SaveLevel", 0},
    {"Textsave", 96, 528, 73, 25, nullptr, 0},
    {"LevelName", 104, 352, 73, 25, nullptr, 8},
    {"TileSet", 104, 448, 105, 21, nullptr, 0},
    {"Label4", 16, 448, 81, 17, "Tile Set", 0},
    {"NewLevel", 184, 488, 49, 65, "New Level", 0},
    {"Backgroundcheck", 600, 496, 97, 25, "Background", 0},
    {"Foregroundcheck", 600, 456, 97, 33, "Foreground", 0},
};

using WindowLayout = WindowTest;

TEST_F(WindowLayout, EveryControlSitsAtItsPlaceWithItsCaptionAndLimits) {
    // The title as the window system shows it: Qt's unsaved-changes mark stands in the title.
    form->winId();
    // windowHandle() is null until the native window exists; the winId() call above forces its
    // creation without showing the window.
    EXPECT_EQ(form->windowHandle()->title(), QStringLiteral("Vorin Pc Editor"));
    EXPECT_EQ(form->size(), QSize(816, 598));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window is not resizable";
    for (const auto& c : kLayout) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        // Stops the test at a missing control, because the lines below dereference the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(c.x, c.y, c.w, c.h));
        EXPECT_TRUE(w->isEnabled());
        if (c.caption) {
            QString text;
            // Push buttons and check boxes both come in through QAbstractButton. A captioned
            // control that is neither button nor label leaves the text empty and fails the
            // comparison.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            EXPECT_EQ(text, QString::fromLatin1(c.caption));
        }
        if (auto* e = qobject_cast<TextBox*>(w)) {
            EXPECT_TRUE(e->text().isEmpty());
            EXPECT_EQ(e->typingLimit(), c.maxLength);
        }
    }
    // The picture boxes draw in their whole area.
    EXPECT_EQ(form->playField->image().size(), QSize(553, 417));
    EXPECT_EQ(form->tilePalette->image().size(), QSize(193, 313));
    EXPECT_EQ(form->piecePalette->image().size(), QSize(353, 81));
}

// Walks Qt's focus chain from the play field and records the listed controls in the order they are
// first met. The chain also holds widgets that are not listed, such as labels, so those are
// skipped rather than counted as errors.
TEST_F(WindowLayout, TabOrderFollowsTheTabIndices) {
    const QStringList expected = {"Spielfeld", "tiles",     "objects",         "HScroll1",
                                  "VScroll1",  "textLoad",  "LevelHeight",     "LevelWidth",
                                  "LoadLevel", "SaveLevel", "Textsave",        "LevelName",
                                  "TileSet",   "NewLevel",  "Backgroundcheck", "Foregroundcheck"};
    QStringList seen;
    QWidget* w = form->playField;
    // The chain is circular, so a control missing from it would keep the walk going for ever; the
    // limit of 200 steps ends it and the comparison then fails.
    for (int guard = 0; guard < 200 && seen.size() < expected.size(); ++guard) {
        if (expected.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowLayout, StartUpLeavesTheEditorIdleWithoutALevel) {
    // A range of 0 to 0 leaves the bars nothing to scroll until a level larger than the view
    // exists.
    EXPECT_EQ(form->rowScroll->minimum(), 0);
    EXPECT_EQ(form->rowScroll->maximum(), 0);
    EXPECT_EQ(form->columnScroll->minimum(), 0);
    EXPECT_EQ(form->columnScroll->maximum(), 0);
    EXPECT_EQ(form->rowScroll->value(), 0);
    EXPECT_EQ(form->columnScroll->value(), 0);

    QStringList names;
    for (int i = 0; i < form->tileSetBox->count(); ++i) names << form->tileSetBox->itemText(i);
    // The order matters as well as the names: an entry's position is the level's tileSet number,
    // as in the New Level cases, where Canyon gives 0 and Castle gives 5.
    EXPECT_EQ(names, QStringList({"Canyon", "Island", "Forest", "Clouds", "Snow", "Castle"}));
    EXPECT_TRUE(form->tileSetBox->currentText().isEmpty());
    EXPECT_TRUE(form->tileSetBox->isEditable());

    EXPECT_TRUE(form->backgroundCheck->isChecked());
    EXPECT_TRUE(form->foregroundCheck->isChecked());
    EXPECT_FALSE(form->outlineTimer->isActive());
    // An accepted New Level is what starts this timer, so no redraw tick runs before there is a
    // level.
    EXPECT_FALSE(form->redrawTimer->isActive());
    EXPECT_EQ(form->outlineTimer->interval(), 100);
    EXPECT_EQ(form->redrawTimer->interval(), 400);
    EXPECT_TRUE(form->playField->hasMouseTracking())
        << "the preview follows a pointer with no button";

    // These are last indices, not counts: 0 and 0 are also what a New Level of a single cell
    // gives.
    EXPECT_EQ(level().lastRow, 0);
    EXPECT_EQ(level().lastCol, 0);
    EXPECT_FALSE(tools().selecting);
    EXPECT_EQ(tools().selectedTile, 0);
    EXPECT_EQ(tools().selectedPiece, 1);
    // The brush must not start at 0, since 0 is itself a picture number, that of the blank
    // picture.
    for (const auto& row : tools().brush)
        for (auto v : row) ASSERT_EQ(v, -1);
    EXPECT_EQ(graphics().tileCounts[0], 12);
    // 62 pictures are numbers 0 to 61, which fits the last painted position in the piece palette
    // test below.
    EXPECT_EQ(graphics().tileCounts[10], 62);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Finds the lines by their pixels: a column or row counts only if it is black from end to end.
// Cells are 16 pixels wide at a pitch of 17, starting at 3, so cell 0 covers 3 to 18, the first
// line is at 19 and cell 1 starts at 20. The 31 and 23 lines separate 32 columns and 24 rows.
TEST_F(WindowLayout, GridHasThirtyOneVerticalAndTwentyThreeHorizontalLines) {
    const QImage& img = form->playField->image();
    const QRgb black = qRgb(0, 0, 0);
    std::vector<int> columns, rows;
    for (int x = 0; x < img.width(); ++x) {
        bool full = true;
        for (int y = 0; y < img.height() && full; ++y) full = img.pixel(x, y) == black;
        if (full) columns.push_back(x);
    }
    for (int y = 0; y < img.height(); ++y) {
        bool full = true;
        for (int x = 0; x < img.width() && full; ++x) full = img.pixel(x, y) == black;
        if (full) rows.push_back(y);
    }
    // Both sizes are asserted first because the loops below index the vectors up to them.
    ASSERT_EQ(columns.size(), 31u);
    ASSERT_EQ(rows.size(), 23u);
    for (int i = 1; i <= 31; ++i) EXPECT_EQ(columns[i - 1], 17 * i + 2);
    for (int j = 1; j <= 23; ++j) EXPECT_EQ(rows[j - 1], 17 * j + 2);
}

TEST_F(WindowLayout, PiecePaletteIsShownAndTilePaletteBlank) {
    const QImage& tilesImg = form->tilePalette->image();
    const QColor back = PictureBox::kBackColour;
    for (int y = 0; y < tilesImg.height(); ++y)
        for (int x = 0; x < tilesImg.width(); ++x)
            ASSERT_EQ(tilesImg.pixel(x, y), back.rgb()) << x << "," << y;
    // The pieces are light grey everywhere; picture 0 (blank) is white.
    const QImage& objectsImg = form->piecePalette->image();
    EXPECT_EQ(objectsImg.pixel(8, 8), qRgb(255, 255, 255));
    // Position 1, sampled 8 pixels into its square; this grey is the reference for position 61
    // below.
    const QRgb piece = objectsImg.pixel(17 + 8, 8);
    EXPECT_NE(piece, qRgb(255, 255, 255));
    EXPECT_NE(piece, back.rgb());
    // Picture 61 is the last painted: position 61 is row 3, column 1.
    EXPECT_EQ(objectsImg.pixel(17 * 1 + 8, 17 * 3 + 8), piece);
    // Position 62, one past the last picture, still has the plain background.
    EXPECT_EQ(objectsImg.pixel(17 * 2 + 8, 17 * 3 + 8), back.rgb());
}

TEST_F(WindowLayout, Timer2WithNeitherLayerShownPaintsNothing) {
    setNewLevel("a", "5", "5", "Forest");
    ASSERT_TRUE(messages.isEmpty());
    // Gives the tick a changed cell to draw, so an unchanged field shows that the hidden layers
    // held it back.
    level().foreground[0][0] = 3;
    form->foregroundCheck->setChecked(false);
    form->backgroundCheck->setChecked(false);
    // Taken after both boxes are cleared. No event loop runs from here on, so the direct
    // redrawLevel() calls are the only ticks.
    const QImage before = form->playField->image().copy();
    form->redrawLevel();
    EXPECT_EQ(form->playField->image(), before);
    form->foregroundCheck->setChecked(true);
    form->redrawLevel();
    EXPECT_NE(form->playField->image(), before);
}

// Opens the window on a folder that holds neither graphics file.
class MissingGraphics : public WindowTest {
    bool withGraphics() const override { return false; }
};

TEST_F(MissingGraphics, WindowOpensAndOneMessageNamesEachMissingFile) {
    // Both missing files must share a single message, which also gives the command to run, with
    // the folder's absolute path.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("main.vrnx.89y")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("backgraph.89y")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("vorin-demo-graphics " + QDir(dir.path()).absolutePath()))
        << messages[0].toStdString();
    // Opening the window must not create the files it misses.
    EXPECT_FALSE(QFile::exists(dir.filePath("main.vrnx.89y")));
    EXPECT_FALSE(QFile::exists(dir.filePath("backgraph.89y")));
    // The tile set names are offered even with no pictures loaded.
    EXPECT_EQ(form->tileSetBox->count(), 6);
    EXPECT_EQ(graphics().tileCounts[0], 0);
}

}  // namespace
}  // namespace vorin::testing
