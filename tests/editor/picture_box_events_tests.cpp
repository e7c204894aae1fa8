// Real mouse events through Qt's own delivery to a play-field picture box
// whose handlers are the editing ones: the translation into buttons, modifier
// keys and twips, and that drags keep reaching the box when the pointer leaves it.
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "PointerFixture.h"
#include "editor/PictureBox.h"

namespace vorin::testing {
namespace {

struct Received {
    char kind;  // 'D' press, 'M' move, 'U' release
    PointerTwips args;
};

class QtEvents : public PointerTest {
  protected:
    void SetUp() override {
        PointerTest::SetUp();
        // The play field at its place in a window of the editor's size.
        host = std::make_unique<QWidget>();
        host->setFixedSize(816, 598);
        box = new PictureBox(QSize(553, 417), host.get());
        box->move(kLeft, kTop);
        box->setMouseTracking(true);
        box->onMouseDown = [this](const PointerTwips& e) {
            received.push_back({'D', e});
            show(PressOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(e)), e);
        };
        box->onMouseMove = [this](const PointerTwips& e) {
            received.push_back({'M', e});
            show(MoveOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(e)), e);
        };
        box->onMouseUp = [this](const PointerTwips& e) {
            received.push_back({'U', e});
            show(ReleaseOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(e)), e);
        };
        timer.setInterval(kOutlineIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        timer.stop();
        host.reset();
    }

    // Records the edit and runs a real Timer1 as the window does.
    void show(const FieldEdit& edit, const PointerTwips& pointer) {
        take(edit, pointer);
        if (edit.outlineTimer == OutlineTimer::Start) timer.start();
        if (edit.outlineTimer == OutlineTimer::Stop) timer.stop();
    }
    // Window position of a pixel of the play field (which may lie outside it).
    static QPoint At(int px, int py) { return {kLeft + px, kTop + py}; }
    QWindow* window() const { return host->windowHandle(); }
    void PressAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mousePress(window(), b, m, At(px, py));
    }
    void MoveTo(Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, m, At(px, py));
    }
    void ReleaseAt(Qt::MouseButton b, Qt::KeyboardModifiers m, int px, int py) {
        QTest::mouseRelease(window(), b, m, At(px, py));
    }
    std::vector<Received> OfKind(char kind) const {
        std::vector<Received> out;
        for (const auto& r : received)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    static void ExpectArgs(const PointerTwips& got, std::int16_t button, std::int16_t shift,
                           float x, float y) {
        EXPECT_EQ(got.buttons, button);
        EXPECT_EQ(got.modifiers, shift);
        EXPECT_EQ(got.x, x);
        EXPECT_EQ(got.y, y);
    }

    static constexpr int kLeft = 240;
    static constexpr int kTop = 16;
    std::unique_ptr<QWidget> host;
    PictureBox* box = nullptr;
    QTimer timer;
    std::vector<Received> received;
};

TEST_F(QtEvents, PressesAndReleasesArriveAsButtonShiftAndTwips) {
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int px, py;
        std::int16_t Button, Shift;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, 20, 3, 1, 0},
        {Qt::RightButton, Qt::ControlModifier, 40, 50, 2, 2},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, 552, 416, 4, 3},
        {Qt::LeftButton, Qt::AltModifier, 1, 1, 1, 4},
        {Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, 300, 200, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
        received.clear();
        PressAt(c.button, c.modifiers, c.px, c.py);
        ReleaseAt(c.button, c.modifiers, c.px, c.py);
        const auto presses = OfKind('D');
        const auto releases = OfKind('U');
        ASSERT_EQ(presses.size(), 1u);
        ASSERT_EQ(releases.size(), 1u);
        ExpectArgs(presses[0].args, c.Button, c.Shift, 15.0f * c.px, 15.0f * c.py);
        ExpectArgs(releases[0].args, c.Button, c.Shift, 15.0f * c.px, 15.0f * c.py);
    }
}

TEST_F(QtEvents, EachButtonEditsTheCellUnderThePointer) {
    OneTile(7);
    st->selectedPiece = 9;
    PressAt(Qt::LeftButton, Qt::NoModifier, 20, 3);  // X 300, Y 45: view cell (0, 1)
    ReleaseAt(Qt::LeftButton, Qt::NoModifier, 20, 3);
    PressAt(Qt::RightButton, Qt::NoModifier, 40, 40);  // (2, 2)
    ReleaseAt(Qt::RightButton, Qt::NoModifier, 40, 40);
    PressAt(Qt::MiddleButton, Qt::ControlModifier, 60, 40);  // (2, 3)
    ReleaseAt(Qt::MiddleButton, Qt::ControlModifier, 60, 40);
    // X = 17 px = 255 twips still belongs to view column 0.
    PressAt(Qt::LeftButton, Qt::NoModifier, 17, 60);
    ReleaseAt(Qt::LeftButton, Qt::NoModifier, 17, 60);
    EXPECT_EQ(ForegroundChanges(), (std::vector<Cell>{{0, 1, 7}, {2, 3, 0}, {3, 0, 7}}));
    EXPECT_EQ(BackgroundChanges(), (std::vector<Cell>{{2, 2, 8}, {2, 3, 1}}));
}

TEST_F(QtEvents, MovingWithoutAButtonPreviewsTheBrush) {
    Block3();
    MoveTo(Qt::NoModifier, 100, 100);  // X = Y = 1500: view cell (5, 5)
    ASSERT_FALSE(OfKind('M').empty());
    ExpectArgs(OfKind('M').back().args, 0, 0, 1500, 1500);
    EXPECT_EQ(field.paints.size(), 9u);
    EXPECT_EQ(field.paints.front(), (Paint{10, 3, PictureAt(5), PictureAt(5)}));
    EXPECT_TRUE(ForegroundChanges().empty());
}

TEST_F(QtEvents, ALeftDragThatLeavesTheBoxEditsOnlyInsideIt) {
    OneTile(7);
    PressAt(Qt::LeftButton, Qt::NoModifier, 20, 20);  // (1, 1)
    MoveTo(Qt::NoModifier, 60, 20);                   // (1, 3)
    MoveTo(Qt::NoModifier, 60, 60);                   // (3, 3), where the right button joins
    QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, At(60, 60));
    MoveTo(Qt::NoModifier, 80, 60);  // two buttons held: preview only
    QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, At(80, 60));
    MoveTo(Qt::NoModifier, -30, 20);   // left of the box, inside the window
    MoveTo(Qt::NoModifier, 20, 450);   // below the box
    MoveTo(Qt::NoModifier, -250, 20);  // left of the window itself
    ReleaseAt(Qt::LeftButton, Qt::NoModifier, -250, 20);

    const auto moves = OfKind('M');
    ASSERT_GE(moves.size(), 6u);
    ExpectArgs(moves[moves.size() - 3].args, 1, 0, -450, 300);
    ExpectArgs(moves[moves.size() - 2].args, 1, 0, 300, 6750);
    ExpectArgs(moves.back().args, 1, 0, -3750, 300);
    bool sawBothButtons = false;
    for (const auto& m : moves) sawBothButtons |= m.args.buttons == 3;
    EXPECT_TRUE(sawBothButtons);
    ASSERT_EQ(OfKind('U').size(), 2u) << "both releases reach the box";
    EXPECT_EQ(OfKind('U').back().args.buttons, 1);
    EXPECT_EQ(ForegroundChanges(), (std::vector<Cell>{{1, 1, 7}, {1, 3, 7}, {3, 3, 7}}));
    // The right press itself places a piece; the moves with both buttons held do not.
    EXPECT_EQ(BackgroundChanges(), (std::vector<Cell>{{3, 3, 0}}));
}

TEST_F(QtEvents, ACtrlDragOutlinesTheRectangleAndCopiesIt) {
    PressAt(Qt::LeftButton, Qt::ControlModifier, 20, 20);  // 300, 300: (1, 1)
    MoveTo(Qt::ControlModifier, 60, 40);                   // 900, 600: (2, 3)
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !field.boxes.empty(); }, 5000));
    EXPECT_EQ(field.boxes.back(), (Box{300, 300, 900, 600}));
    ReleaseAt(Qt::LeftButton, Qt::ControlModifier, 60, 40);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(st->selecting);
    std::vector<Cell> expected;
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) expected.push_back({r - 1, c - 1, ForegroundSeed(r, c)});
    EXPECT_EQ(BrushCells(), expected);
    EXPECT_TRUE(ForegroundChanges().empty());
    EXPECT_TRUE(field.paints.empty());

    // Dragged up and left out of the box: the copy starts at cell (-1, -3).
    PressAt(Qt::RightButton, Qt::ControlModifier, 20, 20);
    MoveTo(Qt::ControlModifier, -40, -10);
    ReleaseAt(Qt::RightButton, Qt::ControlModifier, -40, -10);
    EXPECT_EQ(outline.to, (TwipCorner{-600, -150}));
    expected.clear();
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) expected.push_back({r + 1, c + 3, ForegroundSeed(r, c)});
    EXPECT_EQ(BrushCells(), expected);
    EXPECT_FALSE(timer.isActive());
}

}  // namespace
}  // namespace vorin::testing
