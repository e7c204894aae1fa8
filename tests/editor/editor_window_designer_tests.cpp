// What a designer sees and does beyond painting: the picks framed, the focus shown,
// the preview kept, the wheel and the keys scrolling, the caption telling unsaved
// changes, the question on closing, Ctrl+O, and the view and the tile-set box
// telling the truth about the level. Keys and clicks go to the widgets as a
// person's do.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <map>

#include "LevelFiles.h"
#include "WindowFixture.h"
#include "editor/ViewScrollBar.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::testing {
namespace {

constexpr QRgb kFrame = 0xFFFF0000;

class DesignerWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
    }
    void pickPiece(int p) {
        QTest::mouseClick(form->piecePalette, Qt::RightButton, {},
                          QPoint(17 * (p % 20) + 8, 17 * (p / 20) + 8));
    }
    // What the widget shows on screen, marks and focus frame included.
    static QImage onScreen(QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The pixels of the one-pixel ring around a 16 x 16 cell at (x, y) that lie in the image.
    static std::vector<QRgb> ring(const QImage& image, int x, int y) {
        std::vector<QRgb> pixels;
        for (int i = -1; i <= 16; ++i)
            for (int j = -1; j <= 16; ++j) {
                if (i >= 0 && i < 16 && j >= 0 && j < 16) continue;
                if (image.rect().contains(x + j, y + i))
                    pixels.push_back(image.pixel(x + j, y + i));
            }
        return pixels;
    }
    static bool allFrame(const std::vector<QRgb>& pixels) {
        return !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(), [](QRgb p) { return p == kFrame; });
    }
    static int framePixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kFrame;
        return n;
    }
    // Whether every cell square of the screen shows what the box's image holds there.
    static bool cellsKeepTheirPixels(const QImage& screen, const QImage& image, QPoint origin,
                                     int cols, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QRect square(origin.x() + 17 * c, origin.y() + 17 * r, 16, 16);
                if (screen.copy(square) != image.copy(square)) return false;
            }
        return true;
    }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(100, 100);
        QWheelEvent event(at, form->playField->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->playField, &event);
    }
    // The level's (row, col) in view cell (0, 0), as the view shows it: tile r + c, by row.
    void paintDiagonals(int rows, int cols) {
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
                level().foreground[r][c] = static_cast<std::uint8_t>((r + 2 * c) % 12);
    }
    bool viewStartsAt(int row, int col) {
        return form->rowScroll->value() == row && form->columnScroll->value() == col &&
               cellImage(0, 0) == picture(level().foreground[row][col], 2) &&
               cellImage(1, 2) == picture(level().foreground[row + 1][col + 2], 2);
    }
    bool captionMarked() {
        form->winId();
        return form->windowHandle()->title() == QStringLiteral("Vorin Pc Editor*");
    }
};

TEST_F(DesignerWindow, PicksAreFramedInTheGapAndCellsKeepTheirPixels) {
    // Piece 1 is picked from the start. The brush starts empty, so no tile is framed until
    // one is picked.
    EXPECT_TRUE(allFrame(ring(onScreen(form->piecePalette), 17, 0)));
    setNewLevel("marks", "30", "40", "Forest");
    EXPECT_EQ(framePixels(onScreen(form->tilePalette)), 0);
    struct Pick {
        const char* what;
        std::function<void()> act;
        PictureBox* palette;
        int slot, perRow;
    } picks[] = {
        {"tile 0, the first row and column", [&] { pickTile(0); }, form->tilePalette, 0, 10},
        {"tile 11", [&] { pickTile(11); }, form->tilePalette, 11, 10},
        {"tile 9, the end of a row", [&] { pickTile(9); }, form->tilePalette, 9, 10},
        {"piece 23", [&] { pickPiece(23); }, form->piecePalette, 23, 20},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.what);
        p.act();
        const QImage screen = onScreen(p.palette);
        const int x = 17 * (p.slot % p.perRow), y = 17 * (p.slot / p.perRow);
        EXPECT_TRUE(allFrame(ring(screen, x, y)));
        // One frame only: the ring of a cell on the first row or column is cut by the edge.
        EXPECT_EQ(framePixels(screen), static_cast<int>(ring(screen, x, y).size()));
        EXPECT_TRUE(cellsKeepTheirPixels(screen, p.palette->image(), {0, 0}, p.perRow, 4));
    }
    // A block copied with Ctrl is no palette tile: nothing framed until a tile is picked.
    QTest::mousePress(form->playField, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QTest::mouseMove(form->playField, QPoint(44, 27));
    QTest::mouseRelease(form->playField, Qt::LeftButton, Qt::ControlModifier, QPoint(44, 27));
    EXPECT_EQ(framePixels(onScreen(form->tilePalette)), 0);
    pickTile(2);
    EXPECT_TRUE(allFrame(ring(onScreen(form->tilePalette), 34, 0)));
}

TEST_F(DesignerWindow, TabShowsTheFocusOnEachControlAndCellsKeepTheirPixels) {
    setNewLevel("focus", "30", "40", "Forest");
    paintDiagonals(30, 40);
    form->redrawLevel();
    // Each control, and the one before it in the tab order.
    const std::pair<QWidget*, QWidget*> stops[] = {{form->playField, form->foregroundCheck},
                                                   {form->tilePalette, form->playField},
                                                   {form->piecePalette, form->tilePalette},
                                                   {form->columnScroll, form->piecePalette},
                                                   {form->rowScroll, form->columnScroll}};
    for (auto [w, before_it] : stops) {
        SCOPED_TRACE(w->objectName().toStdString());
        before_it->setFocus(Qt::MouseFocusReason);
        const QImage before = onScreen(w);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w);
        ASSERT_TRUE(ShowsFocusFrame(*w));
        const QImage focused = onScreen(w);
        EXPECT_NE(focused, before) << "the focus does not show";
        if (auto* box = qobject_cast<PictureBox*>(w)) {
            const bool field = box == form->playField;
            EXPECT_TRUE(cellsKeepTheirPixels(focused, box->image(), field ? QPoint(3, 3) : QPoint(),
                                             field ? 32 : 10, field ? 24 : 4));
        }
    }
}

TEST_F(DesignerWindow, ThePreviewStaysThroughRedrawsUntilThePointerLeaves) {
    setNewLevel("preview", "30", "40", "Forest");
    pickTile(5);
    QTest::mouseMove(form->playField, QPoint(17 * 4 + 10, 17 * 3 + 10));
    for (int tick = 0; tick < 2; ++tick) {
        form->redrawLevel();
        EXPECT_EQ(cellImage(3, 4), picture(5, 2)) << "tick " << tick;
    }
    EXPECT_EQ(level().foreground[3][4], 0) << "a preview stores nothing";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->playField, &leave);
    EXPECT_EQ(cellImage(3, 4), picture(0, 2)) << "gone once the pointer left";
    // A press ends it too.
    QTest::mouseMove(form->playField, QPoint(17 * 4 + 10, 17 * 3 + 10));
    clickCell(0, 0, Qt::RightButton);
    form->redrawLevel();
    EXPECT_EQ(cellImage(3, 4), picture(0, 2));
}

TEST_F(DesignerWindow, TheWheelAndTheKeysScrollTheViewAtOnce) {
    setNewLevel("scroll", "100", "200", "Forest");
    paintDiagonals(100, 200);
    form->redrawTimer->stop();
    form->redrawLevel();
    const int lines = QApplication::wheelScrollLines();
    struct Step {
        const char* what;
        std::function<void()> act;
        int row, col;
    } steps[] = {
        {"wheel down",
         [&] {
             wheel({0, -120});
         },
         lines, 0},
        {"two notches down",
         [&] {
             wheel({0, -240});
         },
         3 * lines, 0},
        {"half a notch up, twice",
         [&] {
             wheel({0, 60}), wheel({0, 60});
         },
         2 * lines, 0},
        {"Shift+wheel down",
         [&] {
             wheel({0, -120}, Qt::ShiftModifier);
         },
         2 * lines, lines},
        {"horizontal wheel right",
         [&] {
             wheel({-120, 0});
         },
         2 * lines, 2 * lines},
        {"horizontal wheel left",
         [&] {
             wheel({120, 0});
         },
         2 * lines, lines},
        {"wheel up past the top",
         [&] {
             wheel({0, 120 * 50});
         },
         0, lines},
        {"Right on the field", [&] { form->playField->setFocus(), key(Qt::Key_Right); }, 0,
         lines + 1},
        {"Down", [&] { key(Qt::Key_Down); }, 1, lines + 1},
        {"Left", [&] { key(Qt::Key_Left); }, 1, lines},
        {"Up", [&] { key(Qt::Key_Up); }, 0, lines},
        {"Page Down", [&] { key(Qt::Key_PageDown); }, 24, lines},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, 0, lines},
        {"End", [&] { key(Qt::Key_End); }, 0, 200 - 31},
        {"Right at the last column", [&] { key(Qt::Key_Right); }, 0, 200 - 31},
        {"Home", [&] { key(Qt::Key_Home); }, 0, 0},
        // The bars' own keys, which the next tick shows.
        {"Right on the column bar", [&] { form->columnScroll->setFocus(), key(Qt::Key_Right); }, 0,
         1},
        {"Left on the column bar", [&] { key(Qt::Key_Left); }, 0, 0},
        {"Left at column 0", [&] { key(Qt::Key_Left); }, 0, 0},
        {"Down on the row bar", [&] { form->rowScroll->setFocus(), key(Qt::Key_Down); }, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        if (qobject_cast<QScrollBar*>(QApplication::focusWidget())) form->redrawLevel();
        EXPECT_TRUE(viewStartsAt(s.row, s.col)) << "rows at " << form->rowScroll->value()
                                                << ", columns at " << form->columnScroll->value();
    }
}

TEST_F(DesignerWindow, TheCaptionTellsUnsavedChanges) {
    EXPECT_FALSE(captionMarked()) << "no level, nothing to lose";
    typeNewLevel("caption", "10", "10", "Forest");
    EXPECT_FALSE(captionMarked()) << "a new level is as it was made";
    pickTile(3);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool marked;
    } steps[] = {
        {"a stroke", [&] { clickCell(1, 1); }, true},
        {"saved", [&] { typeInto(form->saveNameBox, "caption.89y"), key(Qt::Key_Return); }, false},
        {"another stroke", [&] { clickCell(2, 2); }, true},
        {"undone back to the save", [&] { leaveTheBoxes(), key(Qt::Key_Z, Qt::ControlModifier); },
         false},
        {"undone past it", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, true},
        {"redone to it", [&] { key(Qt::Key_Y, Qt::ControlModifier); }, false},
        {"redone past it", [&] { key(Qt::Key_Y, Qt::ControlModifier); }, true},
        {"a click that changes nothing", [&] { clickCell(2, 2); }, true},
        {"loaded", [&] { typeInto(form->loadNameBox, "caption.89y"), key(Qt::Key_Return); }, false},
        {"the load undone", [&] { key(Qt::Key_Z, Qt::ControlModifier); }, true},
        {"redone", [&] { key(Qt::Key_Y, Qt::ControlModifier); }, false},
        // A save writes the name in its box: a new one is a change, the old one again none.
        {"the name retyped", [&] { typeInto(form->levelNameBox, "renamed"); }, true},
        {"the name typed back", [&] { typeInto(form->levelNameBox, "caption"); }, false},
        // Refused at the tile set, New Level has set the size already, which a save writes.
        {"a New Level refused at the tile set",
         [&] {
             typeNewLevel("caption", "20", "10", "forest");
             EXPECT_EQ(messages, QStringList{"No Random Graphics. You need a TileSet"});
             messages.clear();
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        messages.clear();
        s.act();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(captionMarked(), s.marked);
        EXPECT_EQ(form->hasUnsavedChanges(), s.marked);
    }
}

// A tool key pressed while a button is held waits: the stroke goes on with the tool it
// began with, and stays one undo step.
TEST_F(DesignerWindow, AToolKeyDoesNotChangeAStrokeUnderWay) {
    typeNewLevel("held", "10", "10", "Forest");
    pickTile(3);
    const QPoint first(17 * 1 + 10, 17 * 1 + 10), second(17 * 1 + 10, 17 * 4 + 10);
    QTest::mousePress(form->playField, Qt::LeftButton, {}, first);
    QTest::keyClick(form->playField, Qt::Key_E);
    QTest::mouseMove(form->playField, second);
    QTest::mouseRelease(form->playField, Qt::LeftButton, {}, second);
    EXPECT_EQ(form->tools().tool, Tool::Brush);
    EXPECT_EQ(form->level().foreground[1][1], 3);
    EXPECT_EQ(form->level().foreground[4][1], 3) << "painted by the brush, not erased";
    key(Qt::Key_E);
    EXPECT_EQ(form->tools().tool, Tool::Eraser) << "with no button held the key acts";
}

TEST_F(DesignerWindow, ClosingWithUnsavedChangesAsksAndKeepsTheLevel) {
    const QString file = dir.filePath("kept.89y");
    struct Case {
        const char* what;
        CloseAnswer answer;
        const char* saveName;
        bool closes;
        bool written;
        int messages;
    } cases[] = {
        {"Save", CloseAnswer::Save, "kept.89y", true, true, 0},
        {"Save without a name", CloseAnswer::Save, "", false, false, 1},
        {"Discard", CloseAnswer::Discard, "kept.89y", true, false, 0},
        {"Cancel", CloseAnswer::Cancel, "kept.89y", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        messages.clear();
        form->show();
        setNewLevel("close", "5", "5", "Forest");
        pickTile(3);
        clickCell(1, 1);
        form->saveNameBox->setText(QString::fromLatin1(c.saveName));
        QStringList asked;
        form->askBeforeClosing = [&](const QString& text) {
            asked << text;
            return c.answer;
        };
        EXPECT_EQ(form->close(), c.closes);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().startsWith(
            QStringLiteral("The level \"close\" has changes that are not saved.")))
            << asked.first().toStdString();
        // The question names the file the save would write, or says there is none yet.
        EXPECT_TRUE(asked.first().contains(*c.saveName ? QStringLiteral("under \"kept.89y\"")
                                                       : QStringLiteral("no file name yet")));
        EXPECT_EQ(QFile::exists(file), c.written);
        EXPECT_EQ(messages.size(), c.messages) << messages.join('\n').toStdString();
        if (c.written) {
            Level saved;
            ASSERT_TRUE(DecodeLevelFile(ReadFileBytes(file), saved));
            EXPECT_EQ(saved.foreground[1][1], 3);
        }
    }
    // Nothing unsaved: no question.
    form->show();
    setNewLevel("close", "5", "5", "Forest");
    form->askBeforeClosing = [](const QString&) {
        ADD_FAILURE() << "asked with nothing to lose";
        return CloseAnswer::Cancel;
    };
    EXPECT_TRUE(form->close());
}

TEST_F(DesignerWindow, CtrlOLoadsTheChosenFileAndNamesItInTheLoadBox) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("levels"));
    WriteFileBytes(dir.filePath("levels/lvl1.89y"), Hex(WorkedExampleHex()));
    QTemporaryDir elsewhere;
    WriteFileBytes(elsewhere.filePath("far.89y"), Hex(WorkedExampleHex()));
    const struct {
        QString chosen;
        QString inTheBox;
    } cases[] = {
        {dir.filePath("levels/lvl1.89y"), QStringLiteral("levels/lvl1.89y")},
        {elsewhere.filePath("far.89y"), elsewhere.filePath("far.89y")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        form->chooseLevelFile = [&] { return std::optional<QString>(c.chosen); };
        setNewLevel("other", "9", "9", "Snow");
        leaveTheBoxes();
        key(Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(form->loadNameBox->text(), c.inTheBox);
        EXPECT_EQ(level().lastRow, 1);
        EXPECT_EQ(level().foreground[1][1], 5);
    }
    // Cancelled: nothing changes.
    form->chooseLevelFile = [] { return std::optional<QString>(); };
    setNewLevel("other", "9", "9", "Snow");
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(level().lastRow, 9);
}

TEST_F(DesignerWindow, ReturnInTheLoadBoxMovesTheFocusSoCtrlZUndoesTheLoad) {
    WriteFileBytes(dir.filePath("lvl1.89y"), Hex(WorkedExampleHex()));
    typeNewLevel("before", "9", "9", "Snow");
    typeInto(form->loadNameBox, "lvl1.89y");
    key(Qt::Key_Return);
    ASSERT_EQ(level().lastRow, 1);
    EXPECT_EQ(QApplication::focusWidget(), form->loadButton);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(level().lastRow, 9) << "Ctrl+Z undid the typing, not the load";
    EXPECT_EQ(form->loadNameBox->text(), QStringLiteral("lvl1.89y"));
    // Ctrl+S saves as the button does.
    typeInto(form->saveNameBox, "again.89y");
    leaveTheBoxes();
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(dir.filePath("again.89y")));
}

TEST_F(DesignerWindow, CellsOutsideTheLevelArePlainAfterASmallerLevel) {
    setNewLevel("big", "30", "40", "Forest");
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c) level().foreground[r][c] = 3, level().background[r][c] = 5;
    form->redrawLevel();
    const QImage plain = [] {
        QImage i(16, 16, QImage::Format_RGB32);
        i.fill(PictureBox::kBackColour);
        return i;
    }();
    const struct { bool fg, bg; } shown[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& s : shown) {
        SCOPED_TRACE(::testing::Message() << "foreground " << s.fg << ", background " << s.bg);
        form->foregroundCheck->setChecked(true);
        form->backgroundCheck->setChecked(true);
        setNewLevel("big", "30", "40", "Forest");
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 32; ++c) level().foreground[r][c] = 3, level().background[r][c] = 5;
        form->redrawLevel();
        setNewLevel("small", "4", "6", "Forest");
        form->foregroundCheck->setChecked(s.fg);
        form->backgroundCheck->setChecked(s.bg);
        for (bool redrawn : {false, true}) {
            if (redrawn) form->redrawLevel();
            for (int r = 0; r < 24; ++r)
                for (int c = 0; c < 32; ++c)
                    if (r > 4 || c > 6) {
                        ASSERT_EQ(cellImage(r, c), plain) << r << ", " << c;
                    }
            EXPECT_NE(cellImage(4, 6), plain) << "a cell of the level is drawn";
        }
    }
}

TEST_F(DesignerWindow, TheTileSetBoxShowsTheLevelsSet) {
    WriteFileBytes(dir.filePath("lvl1.89y"), Hex(WorkedExampleHex()));  // a Forest level
    typeNewLevel("snowy", "9", "9", "Snow");
    typeInto(form->tileSetBox, "Castle");
    typeInto(form->loadNameBox, "lvl1.89y");
    key(Qt::Key_Return);
    EXPECT_EQ(form->tileSetBox->currentText(), QStringLiteral("Forest"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->tileSetBox->currentText(), QStringLiteral("Snow")) << "undo of the load";
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->tileSetBox->currentText(), QStringLiteral("Forest")) << "redo of the load";
    // A New Level right after takes the set the box shows.
    typeInto(form->levelNameBox, "next");
    click(form->newLevelButton);
    EXPECT_EQ(level().tileSet, 2);
}

TEST_F(DesignerWindow, LettersStayTextInEveryBoxAndPickToolsElsewhere) {
    typeNewLevel("tools", "9", "9", "Forest");
    const std::pair<QWidget*, QLineEdit*> boxes[] = {
        {form->levelNameBox, form->levelNameBox},
        {form->loadNameBox, form->loadNameBox},
        {form->saveNameBox, form->saveNameBox},
        {form->tileSetBox, form->tileSetBox->lineEdit()}};
    for (auto [box, text] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        typeInto(box, "BFPEIb");
        EXPECT_EQ(text->text(), QStringLiteral("BFPEIb"));
        EXPECT_EQ(tools().tool, Tool::Brush);
        // Ctrl+Y redoes the typing, as the platform's redo key does.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(text->text(), QStringLiteral("BFPEIb"));
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(text->text(), QStringLiteral("BFPEIb"));
    }
    leaveTheBoxes();
    const std::pair<Qt::Key, Tool> keys[] = {
        {Qt::Key_F, Tool::BucketFill}, {Qt::Key_P, Tool::ShapeFill},  {Qt::Key_E, Tool::Eraser},
        {Qt::Key_I, Tool::Picker},     {Qt::Key_Escape, Tool::Brush}, {Qt::Key_E, Tool::Eraser},
        {Qt::Key_B, Tool::Brush}};
    std::map<Tool, QImage> cursors;
    for (auto [k, tool] : keys) {
        key(k);
        EXPECT_EQ(tools().tool, tool) << QKeySequence(k).toString().toStdString();
        cursors[tool] = form->playField->cursor().pixmap().toImage();
    }
    // The cursor over the play field tells each tool apart.
    ASSERT_EQ(cursors.size(), 5u);
    for (auto a = cursors.begin(); a != cursors.end(); ++a)
        for (auto b = std::next(a); b != cursors.end(); ++b) EXPECT_NE(a->second, b->second);
    EXPECT_FALSE(form->playField->toolTip().isEmpty());
}

TEST_F(DesignerWindow, EachToolIsOneUndoStepOnTheWholeLevel) {
    // A wide level whose cells outside the view take part in the fills too: a row of 7s, and
    // two pieces in it.
    const auto freshLevel = [&] {
        setNewLevel("tools", "10", "1000", "Forest");
        form->redrawTimer->stop();
        for (int c = 0; c <= 1000; ++c) level().foreground[5][c] = 7;
        level().background[5][2] = level().background[5][4] = 8;
    };
    freshLevel();
    pickTile(3);
    pickPiece(9);
    leaveTheBoxes();
    const auto drag = [&](Qt::MouseButton button, QPoint from, QPoint to) {
        QTest::mousePress(form->playField, button, {}, from);
        QTest::mouseMove(form->playField, to);
        // QTest's move carries no buttons; the editor learns them from the event.
        QMouseEvent move(QEvent::MouseMove, to, form->playField->mapToGlobal(to), Qt::NoButton,
                         button, Qt::NoModifier);
        QApplication::sendEvent(form->playField, &move);
        QTest::mouseRelease(form->playField, button, {}, to);
    };
    const auto at = [](int row, int col) { return QPoint(17 * col + 10, 17 * row + 10); };
    struct Stroke {
        const char* what;
        Qt::Key tool;
        std::function<void()> act;
        std::function<bool()> done;
    } strokes[] = {
        {"F left fills the row of 7s, past the view", Qt::Key_F, [&] { clickCell(5, 0); },
         [&] {
             return level().foreground[5][0] == 3 && level().foreground[5][1000] == 3 &&
                    level().foreground[4][0] == 0;
         }},
        {"F right fills the region of code 0 with the piece", Qt::Key_F,
         [&] { clickCell(0, 0, Qt::RightButton); },
         [&] { return level().background[10][1000] == 8 && level().foreground[5][3] == 7; }},
        {"P left fills a rectangle of tiles", Qt::Key_P,
         [&] { drag(Qt::LeftButton, at(1, 1), at(2, 4)); },
         [&] {
             return level().foreground[1][1] == 3 && level().foreground[2][4] == 3 &&
                    level().foreground[3][4] == 0 && level().foreground[1][5] == 0;
         }},
        {"P right fills a rectangle of pieces", Qt::Key_P,
         [&] { drag(Qt::RightButton, at(2, 2), at(1, 1)); },
         [&] {
             return level().background[1][1] == 8 && level().background[2][2] == 8 &&
                    level().background[3][3] == 0;
         }},
        {"E left erases tiles along the drag", Qt::Key_E,
         [&] { drag(Qt::LeftButton, at(5, 2), at(5, 3)); },
         [&] {
             return level().foreground[5][2] == 0 && level().foreground[5][3] == 0 &&
                    level().background[5][2] == 8;
         }},
        {"E right erases pieces", Qt::Key_E, [&] { clickCell(5, 4, Qt::RightButton); },
         [&] { return level().background[5][4] == 0 && level().foreground[5][4] == 7; }},
        {"the middle button still resets both layers", Qt::Key_E,
         [&] { clickCell(6, 6, Qt::MiddleButton); },
         [&] { return level().background[6][6] == 1 && level().foreground[6][6] == 0; }},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.what);
        freshLevel();
        const Level before = level();
        key(s.tool);
        s.act();
        EXPECT_TRUE(s.done());
        form->redrawLevel();
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(level() == before) << "one Ctrl+Z gives the level before the stroke back";
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(s.done());
    }
    // I picks from the level as the palettes would, then the brush paints with it.
    level().foreground[7][7] = 11;
    level().background[7][7] = 20;
    key(Qt::Key_I);
    clickCell(7, 7);
    EXPECT_EQ(tools().tool, Tool::Brush);
    EXPECT_EQ(tools().selectedTile, 11);
    key(Qt::Key_I);
    clickCell(7, 7, Qt::RightButton);
    EXPECT_EQ(tools().selectedPiece, 21);
    clickCell(8, 8);
    EXPECT_EQ(level().foreground[8][8], 11);
    EXPECT_TRUE(allFrame(ring(onScreen(form->tilePalette), 17, 17)));
}

}  // namespace
}  // namespace vorin::testing
