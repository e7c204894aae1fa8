// Undo and redo with the keyboard, as a person presses the keys: a stroke taken
// back and done again with both redo keys, checked on the screen and in the
// saved file, and a New Level taken back to the level it threw away.
#include "E2eFixture.h"
#include "WindowSteps.h"

namespace vorin::e2e {
namespace {

using UndoRedo = E2eTest;

constexpr int kSnow = 4;

TEST_F(UndoRedo, KeysTakeBackAStrokeAndANewLevel) {
    const int tile = 3;
    ASSERT_NE(Picture(tile, kForest), Picture(0, kForest));
    ASSERT_NE(Picture(1, kSnow), Picture(1, kForest)) << "the palettes cannot be told apart";
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("undo"), QStringLiteral("30"),
                             QStringLiteral("40"), QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));

    // One drag along row 1 is one step.
    ASSERT_TRUE(editor->click(TileSlot(tile)));
    ASSERT_TRUE(editor->drag({CellCentre(1, 1), CellCentre(1, 2), CellCentre(1, 3)}));
    ExpectedLevel painted(30, 40);
    for (int c = 1; c <= 3; ++c) painted.Fg(1, c) = tile;
    ExpectedLevel empty(30, 40);
    const QString file = QStringLiteral("undo.89y");

    const struct {
        const char* key;
        ExpectedLevel* shows;
    } presses[] = {
        {"ctrl+z", &empty}, {"ctrl+shift+z", &painted}, {"ctrl+z", &empty}, {"ctrl+y", &painted}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.key);
        // Out of the save box first, where the keys would be the box's own: a left click on
        // the piece palette picks nothing.
        ASSERT_TRUE(editor->click(PieceSlot(0)));
        ASSERT_TRUE(editor->pressKey(QString::fromLatin1(p.key)));
        ASSERT_TRUE(editor->moveTo(kRestingPlace));
        const QImage screen =
            SettledClient(*editor, QStringLiteral("undo-") + QString::fromLatin1(p.key));
        EXPECT_TRUE(ViewShows(screen, *p.shows, 0, 0, kForest));
        const auto saved = DecodeSaved(SaveWithReturn(*editor, QDir(work.path()), file));
        ASSERT_TRUE(saved) << "no level file after Return in the save box";
        for (int c = 0; c <= 4; ++c) EXPECT_EQ(saved->level.foreground[1][c], p.shows->Fg(1, c));
    }

    // A New Level over it, in another set and size, and Ctrl+Z gives the level back.
    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("other"), QStringLiteral("10"),
                             QStringLiteral("10"), QStringLiteral("Snow")));
    ASSERT_TRUE(editor->click(kNewLevel));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage fresh = SettledClient(*editor, QStringLiteral("undo-new-level"));
    ExpectedLevel small(10, 10);
    EXPECT_TRUE(ViewShows(fresh, small, 0, 0, kSnow));
    EXPECT_TRUE(SameRegion(fresh, TileSlot(1) - QPoint(8, 8), Picture(1, kSnow)));

    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage back = SettledClient(*editor, QStringLiteral("undo-new-level-undone"));
    EXPECT_TRUE(ViewShows(back, painted, 0, 0, kForest));
    EXPECT_TRUE(SameRegion(back, TileSlot(1) - QPoint(8, 8), Picture(1, kForest)))
        << "the palette shows the old level's set again";
    const auto saved =
        DecodeSaved(SaveWithReturn(*editor, QDir(work.path()), QStringLiteral("back.89y")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "undo") << "the name box shows the old level's name again";
    EXPECT_EQ(saved->level.lastRow, 30);
    EXPECT_EQ(saved->level.lastCol, 40);
    EXPECT_EQ(saved->level.tileSet, kForest);
    EXPECT_EQ(saved->level.foreground[1][2], tile);
    EXPECT_TRUE(editor->isRunning());
}

}  // namespace
}  // namespace vorin::e2e
