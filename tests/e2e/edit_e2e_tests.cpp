// Creating and editing a level through the window: the refused New Level,
// painting tiles, placing pieces, copying a block with Ctrl and stamping it,
// and scrolling the view.
#include "E2eFixture.h"

namespace vorin::e2e {
namespace {

using EditLevel = E2eTest;

constexpr const char* kTitle = "Vorin Pc Editor";

// Waits until the window is gone from the screen.
bool WindowCloses(const XServer& x, const QString& id) {
    for (int i = 0; i < 50; ++i) {
        if (!x.windowsNamed(QString::fromLatin1(kTitle)).contains(id)) return true;
        Pause(100);
    }
    return false;
}

bool ClickTimes(EditorWindow& editor, QPoint at, int times) {
    for (int i = 0; i < times; ++i)
        if (!editor.click(at)) return false;
    return true;
}

TEST_F(EditLevel, PaintPlaceCopyStampAndScroll) {
    const int tileA = 3, tileB = 7, piecePicture = 7;
    const int pieceCode = piecePicture - 1;
    ASSERT_GE(ref->tileCounts[kForest], tileB) << "the demo Forest set has too few tiles";
    // The checks below can only tell cells apart when the pictures differ.
    ASSERT_NE(Picture(tileA, kForest), Picture(tileB, kForest));
    ASSERT_NE(Picture(tileA, kForest), Picture(0, kForest));
    ASSERT_NE(CellLook(tileA, pieceCode, kForest), Picture(tileA, kForest))
        << "the demo piece " << piecePicture << " leaves the tile unchanged when ANDed";

    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);

    // Everything but the name: New Level refuses with a message box and makes no level.
    ASSERT_TRUE(editor->typeInto(kLevelHeight, QStringLiteral("40")));
    ASSERT_TRUE(editor->typeInto(kLevelWidth, QStringLiteral("60")));
    ASSERT_TRUE(editor->typeInto(kTileSetText, QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    const QString box = editor->waitForOtherWindow(QString::fromLatin1(kTitle));
    ASSERT_FALSE(box.isEmpty()) << "New Level without a name showed no message box";
    Pause(300);
    SaveScreen(x.screenshot(), QStringLiteral("edit-no-name-message"));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return"), box));
    EXPECT_TRUE(WindowCloses(x, box)) << "Return did not close the message box";
    EXPECT_TRUE(editor->isRunning());
    Pause(500);
    EXPECT_TRUE(Uniform(editor->grabClient(), kTilesRect)) << "a refused New Level drew a palette";

    // The tile set in the wrong case, typed key by key: refused as well, the palette stays blank.
    ASSERT_TRUE(editor->typeInto(kLevelName, QStringLiteral("edit")));
    ASSERT_TRUE(editor->typeInto(kTileSetText, QStringLiteral("forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    const QString caseBox = editor->waitForOtherWindow(QString::fromLatin1(kTitle));
    ASSERT_FALSE(caseBox.isEmpty()) << "New Level with the tile set \"forest\" showed no message";
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return"), caseBox));
    EXPECT_TRUE(WindowCloses(x, caseBox)) << "Return did not close the message box";
    Pause(500);
    EXPECT_TRUE(Uniform(editor->grabClient(), kTilesRect)) << "\"forest\" made a level";

    ASSERT_TRUE(editor->typeInto(kTileSetText, QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    Pause(300);
    EXPECT_TRUE(editor->waitForOtherWindow(QString::fromLatin1(kTitle), 500).isEmpty())
        << "New Level with name, 40, 60 and Forest showed a message";

    ExpectedLevel level(40, 60);
    // Tile A dragged along row 2, columns 1 to 6; tile B clicked into (3, 1) and (3, 2).
    ASSERT_TRUE(editor->click(TileSlot(tileA)));
    QList<QPoint> row;
    for (int c = 1; c <= 6; ++c) row << CellCentre(2, c);
    ASSERT_TRUE(editor->drag(row));
    for (int c = 1; c <= 6; ++c) level.Fg(2, c) = tileA;
    ASSERT_TRUE(editor->click(TileSlot(tileB)));
    ASSERT_TRUE(editor->click(CellCentre(3, 1)));
    ASSERT_TRUE(editor->click(CellCentre(3, 2)));
    level.Fg(3, 1) = level.Fg(3, 2) = tileB;

    // A piece on an empty cell and one on a painted tile.
    ASSERT_TRUE(editor->click(PieceSlot(piecePicture), 3));
    ASSERT_TRUE(editor->click(CellCentre(5, 3), 3));
    ASSERT_TRUE(editor->click(CellCentre(2, 4), 3));
    level.Bg(5, 3) = level.Bg(2, 4) = pieceCode;

    // Ctrl-drag over (2, 1)..(3, 2) copies the 2 x 2 block A A / B B into the brush; a left
    // click stamps it, and at the last view column only its first column lands.
    ASSERT_TRUE(editor->drag({CellCentre(2, 1), CellCentre(3, 1), CellCentre(3, 2)}, 1, true));
    ASSERT_TRUE(editor->click(CellCentre(8, 10)));
    level.Fg(8, 10) = level.Fg(8, 11) = tileA;
    level.Fg(9, 10) = level.Fg(9, 11) = tileB;
    ASSERT_TRUE(editor->click(CellCentre(12, 31)));
    level.Fg(12, 31) = tileA;
    level.Fg(13, 31) = tileB;

    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage painted = SettledClient(*editor, QStringLiteral("edit-painted"));
    ASSERT_FALSE(painted.isNull());
    EXPECT_TRUE(ViewShows(painted, level, 0, 0, kForest));
    for (int p = 0; p <= ref->tileCounts[kForest]; ++p) {
        SCOPED_TRACE(::testing::Message() << "tile palette position " << p);
        EXPECT_TRUE(SameRegion(painted, TileSlot(p) - QPoint(8, 8), Picture(p, kForest)));
    }

    // Three clicks on the right arrow and two on the down arrow: the view starts at (2, 3).
    ASSERT_TRUE(ClickTimes(*editor, kRightArrow, 3));
    ASSERT_TRUE(ClickTimes(*editor, kDownArrow, 2));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage scrolled = SettledClient(*editor, QStringLiteral("edit-scrolled"));
    ASSERT_FALSE(scrolled.isNull());
    EXPECT_TRUE(ViewShows(scrolled, level, 2, 3, kForest));

    // Edits in the scrolled view land at the view cell plus the scroll values.
    ASSERT_TRUE(editor->click(CellCentre(0, 0), 3));
    level.Bg(2, 3) = pieceCode;
    ASSERT_TRUE(editor->click(CellCentre(20, 25)));
    level.Fg(22, 28) = level.Fg(22, 29) = tileA;
    level.Fg(23, 28) = level.Fg(23, 29) = tileB;
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage edited = SettledClient(*editor, QStringLiteral("edit-scrolled-edited"));
    EXPECT_TRUE(ViewShows(edited, level, 2, 3, kForest));

    ASSERT_TRUE(ClickTimes(*editor, kLeftArrow, 3));
    ASSERT_TRUE(ClickTimes(*editor, kUpArrow, 2));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage back = SettledClient(*editor, QStringLiteral("edit-scrolled-back"));
    EXPECT_TRUE(ViewShows(back, level, 0, 0, kForest));
    EXPECT_TRUE(editor->isRunning());
}

}  // namespace
}  // namespace vorin::e2e
