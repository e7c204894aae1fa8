// The play field in the window: real mouse events on Spielfeld edit the level
// cell the scrolled view shows, and what the rules return is painted at once,
// outlined by Timer1 and timed as the window's own controls do it.
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "WindowFixture.h"

namespace vorin::testing {
namespace {

class PlayFieldInWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        setNewLevel("view", "100", "100", "Forest");
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Only what the mouse paints may reach the image here.
        form->redrawTimer->stop();
        form->rowScroll->setValue(5);
        form->columnScroll->setValue(7);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Window position of a pixel of the play field.
    static QPoint At(int px, int py) { return {240 + px, 16 + py}; }
    void PressAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mousePress(form->windowHandle(), b, m, At(px, py));
    }
    void MoveTo(Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseEvent(QTest::MouseMove, form->windowHandle(), Qt::NoButton, m, At(px, py));
    }
    void ReleaseAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseRelease(form->windowHandle(), b, m, At(px, py));
    }
    QRgb Pixel(int px, int py) const { return form->playField->image().pixel(px, py); }
};

TEST_F(PlayFieldInWindow, EditsTheScrolledCellAndPaintsAtTheViewCell) {
    tools().selectedPiece = 9;
    ClearBrush(tools().brush);
    tools().brush[0][0] = 5;
    MoveTo(Qt::NoModifier, 70, 50);  // 1050, 750 twips: view cell (2, 4)
    EXPECT_EQ(cellImage(2, 4), graphics().pictures[5][2]) << "the preview of the level's set";
    EXPECT_EQ(level().foreground[7][11], 0);

    PressAt(Qt::RightButton, Qt::NoModifier, 40, 40);  // (2, 2)
    ReleaseAt(Qt::RightButton, Qt::NoModifier, 40, 40);
    EXPECT_EQ(level().background[7][9], 8);
    EXPECT_EQ(cellImage(2, 2), graphics().pictures[9][kPieceSet]);

    PressAt(Qt::LeftButton, Qt::NoModifier, 20, 60);  // (3, 1)
    ReleaseAt(Qt::LeftButton, Qt::NoModifier, 20, 60);
    EXPECT_EQ(level().foreground[8][8], 5);
    EXPECT_FALSE(form->outlineTimer->isActive());
}

TEST_F(PlayFieldInWindow, ACtrlDragRunsTimer1ForTheOutlineAndCopiesTheShownCells) {
    level().foreground[6][8] = 4;   // view cell (1, 1)
    level().foreground[7][10] = 6;  // view cell (2, 3)
    const QRgb black = qRgb(0, 0, 0);
    ASSERT_NE(Pixel(40, 20), black);
    PressAt(Qt::LeftButton, Qt::ControlModifier, 20, 20);  // 300, 300 twips: (1, 1)
    EXPECT_TRUE(form->outlineTimer->isActive());
    MoveTo(Qt::ControlModifier, 60, 40);  // 900, 600 twips: (2, 3)
    // The next tick outlines the rectangle from pixel (20, 20) to (60, 40).
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pixel(40, 20) == black; }, 5000));
    EXPECT_EQ(Pixel(20, 30), black);
    EXPECT_EQ(Pixel(60, 40), black);
    ReleaseAt(Qt::LeftButton, Qt::ControlModifier, 60, 40);
    EXPECT_FALSE(form->outlineTimer->isActive());
    EXPECT_FALSE(tools().selecting);
    EXPECT_EQ(tools().brush[0][0], 4);
    EXPECT_EQ(tools().brush[1][2], 6);
    EXPECT_EQ(tools().brush[0][1], 0);
    EXPECT_EQ(tools().brush[2][0], -1);
}

}  // namespace
}  // namespace vorin::testing
