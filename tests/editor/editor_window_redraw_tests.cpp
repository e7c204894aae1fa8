// The redraw tick draws only what changed: after every kind of drawing the window does into
// the play field between ticks, the field must hold exactly what drawing the whole view
// again (both passes, the plain colour outside the level, the preview last) would give, and
// a tick with nothing changed asks for no repaint.
#include <QCheckBox>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <optional>

#include "WindowFixture.h"
#include "model/CellActions.h"
#include "render/ViewDrawing.h"

namespace vorin::testing {
namespace {

struct RedrawStep {
    const char* name;
    std::function<void()> act;        // what happens between two ticks
    std::optional<ViewCell> preview;  // where the resting pointer previews the brush then
};

// A view the steps can tell apart: every cell its own tile and piece.
void PatternLevel(Level& level) {
    for (int r = 0; r <= 60; ++r)
        for (int c = 0; c <= 80; ++c) {
            level.foreground[r][c] = static_cast<std::uint8_t>((r + 2 * c) % 13);
            level.background[r][c] = static_cast<std::uint8_t>((3 * r + c) % 7);
        }
}

class Redraw : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
        makeLevel("redraw", "60", "80", "Forest");
    }
    // A New Level, with the ticks left to the test.
    void makeLevel(const QString& name, const QString& height, const QString& width,
                   const QString& set) {
        setNewLevel(name, height, width, set);
        form->redrawTimer->stop();
    }

    // The play field as the whole view drawn again over what it holds now would leave it.
    QImage wholeRedraw(std::optional<ViewCell> preview) {
        QImage field = form->playField->image().copy();
        const bool tiles = form->foregroundCheck->isChecked();
        const bool pieces = form->backgroundCheck->isChecked();
        const FieldEdit shown = preview ? PreviewBrush(level(), tools(), *preview) : FieldEdit{};
        const ViewLook look{{static_cast<std::int16_t>(form->rowScroll->value()),
                             static_cast<std::int16_t>(form->columnScroll->value())},
                            tiles ? (pieces ? ShownLayers::Both : ShownLayers::Foreground)
                                  : (pieces ? ShownLayers::Background : ShownLayers::None),
                            PictureBox::kBackColour.rgb(),
                            shown.pictures};
        DrawWholeView(level(), graphics(), field, look);
        return field;
    }
    // The view cells whose pixels differ, and whether pixels outside the cells do.
    static std::string Differences(const QImage& got, const QImage& want) {
        std::string cells;
        QImage outside = want.copy();
        for (int r = 0; r < kViewRows; ++r)
            for (int c = 0; c < kViewCols; ++c) {
                const QRect square(17 * c + 3, 17 * r + 3, 16, 16);
                if (got.copy(square) != want.copy(square))
                    cells += " (" + std::to_string(r) + ", " + std::to_string(c) + ")";
                for (int y = square.top(); y <= square.bottom(); ++y)
                    for (int x = square.left(); x <= square.right(); ++x)
                        outside.setPixel(x, y, got.pixel(x, y));
            }
        if (outside != got) cells += " and pixels between the cells";
        return cells;
    }

    QPoint cellCentre(int r, int c) const { return QPoint(17 * c + 10, 17 * r + 10); }
    void click(Qt::MouseButton button, int r, int c, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(form->playField, button, m, cellCentre(r, c));
    }
    void setLayers(bool tiles, bool pieces) {
        form->foregroundCheck->setChecked(tiles);
        form->backgroundCheck->setChecked(pieces);
    }

    std::vector<RedrawStep> pointerSteps();
    std::vector<RedrawStep> layerSteps();
    std::vector<RedrawStep> levelSteps();
    // After each step, a tick must leave the field as the whole view drawn again over it.
    void runSteps(const std::vector<RedrawStep>& steps);
};

// Cells, the bars, and what the pointer paints or outlines.
std::vector<RedrawStep> Redraw::pointerSteps() {
    return {
        {"the cells set", [&] { PatternLevel(level()); }, {}},
        {"nothing changed", [] {}, {}},
        {"the bars moved",
         [&] {
             form->rowScroll->setValue(3);
             form->columnScroll->setValue(5);
         },
         {}},
        {"a tile painted", [&] { click(Qt::LeftButton, 4, 6); }, {}},
        {"the brush previewed at rest",
         [&] { QTest::mouseMove(form->playField, cellCentre(7, 9)); }, ViewCell{7, 9}},
        {"the preview again", [] {}, ViewCell{7, 9}},
        {"the pointer left",
         [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(form->playField, &leave);
         },
         {}},
        {"a piece placed and a cell reset",
         [&] {
             click(Qt::RightButton, 2, 2);
             click(Qt::MiddleButton, 3, 3);
         },
         {}},
        {"a selection outlined",
         [&] {
             QTest::mousePress(form->playField, Qt::LeftButton, Qt::ControlModifier,
                               cellCentre(1, 1));
             QTest::mouseMove(form->playField, cellCentre(9, 12));
             QTest::qWait(3 * kOutlineIntervalMs);
         },
         {}},
        {"the selection taken",
         [&] {
             QTest::mouseRelease(form->playField, Qt::LeftButton, Qt::ControlModifier,
                                 cellCentre(9, 12));
         },
         {}},
    };
}

// The layer boxes, each way.
std::vector<RedrawStep> Redraw::layerSteps() {
    return {
        {"tiles only", [&] { setLayers(true, false); }, {}},
        {"pieces only", [&] { setLayers(false, true); }, {}},
        {"neither, and a cell changed",
         [&] {
             setLayers(false, false);
             level().foreground[3][5] = 11;
         },
         {}},
        {"both again", [&] { setLayers(true, true); }, {}},
    };
}

// Steps of the history, other levels, other pictures.
std::vector<RedrawStep> Redraw::levelSteps() {
    return {
        {"an undo",
         [&] {
             QTest::mouseClick(form->piecePalette, Qt::LeftButton, {}, QPoint(8, 8));
             key(Qt::Key_Z, Qt::ControlModifier);
         },
         {}},
        {"a redo", [&] { key(Qt::Key_Y, Qt::ControlModifier); }, {}},
        {"a smaller New Level", [&] { makeLevel("small", "5", "7", "Island"); }, {}},
        {"a load",
         [&] {
             PatternLevel(level());
             form->saveNameBox->setText(QStringLiteral("big.89y"));
             form->saveLevel();
             makeLevel("tiny", "2", "2", "Forest");
             form->loadNameBox->setText(QStringLiteral("big.89y"));
             form->loadLevel();
             form->redrawTimer->stop();
         },
         {}},
        {"the graphics changed",
         [&] {
             const std::uint8_t set = level().tileSet;
             graphics().pictures[2][set] = graphics().pictures[1][set].copy();
             graphics().pictures[3][set].fill(qRgb(1, 2, 3));
             graphics().pictures[4][kPieceSet].fill(qRgb(200, 100, 50));
         },
         {}},
    };
}

void Redraw::runSteps(const std::vector<RedrawStep>& steps) {
    for (const RedrawStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        const QImage want = wholeRedraw(step.preview);
        form->redrawLevel();
        const QImage& got = form->playField->image();
        EXPECT_TRUE(got == want) << "cells that differ:" << Differences(got, want);
    }
}

TEST_F(Redraw, EveryTickLeavesTheFieldAsTheWholeViewDrawnAgain) {
    for (const auto& steps : {pointerSteps(), layerSteps(), levelSteps()}) runSteps(steps);
}

// Counts the play field's paint events.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(Redraw, ATickWithNothingChangedAsksForNoRepaint) {
    PatternLevel(level());
    form->redrawLevel();
    QCoreApplication::processEvents();
    PaintCounter counter;
    form->playField->installEventFilter(&counter);
    for (int tick = 0; tick < 3; ++tick) {
        form->redrawLevel();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    // A layer neither shown draws nothing either.
    setLayers(false, false);
    form->redrawLevel();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    setLayers(true, true);
    level().foreground[0][0] = 9;
    form->redrawLevel();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << "a changed cell was not shown";
}

}  // namespace
}  // namespace vorin::testing
