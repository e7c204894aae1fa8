// What the window shows must be the level it holds: no cells of an earlier,
// larger level left beside a smaller one, and a tile-set box that names the
// set of the level loaded or brought back by an undo.
#include "E2eFixture.h"
#include "WindowSteps.h"

namespace vorin::e2e {
namespace {

using ViewTruth = E2eTest;

constexpr QPoint kForegroundCheck{620, 472};
constexpr QPoint kBackgroundCheck{620, 508};
constexpr QRgb kFieldBack = 0xd8d8d8;
constexpr int kIsland = 1;

TEST_F(ViewTruth, CellsBesideASmallerLevelShowTheBackColour) {
    ASSERT_TRUE(WriteSampleLevel(QDir(work.path())));
    const auto glade = ReadSavedLevel(work.filePath(QStringLiteral("glade.89y")));
    ASSERT_TRUE(glade);
    ASSERT_GT(glade->level.lastRow, kViewRows) << "the sample level must fill the view";
    ASSERT_GT(glade->level.lastCol, kViewCols);
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->typeInto(kTextLoad, QStringLiteral("glade.89y")));
    ASSERT_TRUE(editor->click(kLoadLevel));
    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("small"), QStringLiteral("5"),
                             QStringLiteral("5"), QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    const ExpectedLevel small(5, 5);

    // Each row's clicks come on top of the rows before.
    const struct {
        const char* ticked;
        std::vector<QPoint> clicks;
    } cases[] = {{"both", {}},
                 {"foreground", {kBackgroundCheck}},
                 {"background", {kBackgroundCheck, kForegroundCheck}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticked);
        for (const QPoint& at : c.clicks) ASSERT_TRUE(editor->click(at));
        ASSERT_TRUE(editor->moveTo(kRestingPlace));
        const QImage screen =
            SettledClient(*editor, QStringLiteral("view-beside-small-") + c.ticked);
        ASSERT_FALSE(screen.isNull());
        int wrong = 0;
        for (int r = 0; r < kViewRows; ++r)
            for (int col = 0; col < kViewCols; ++col) {
                if (r <= small.lastRow && col <= small.lastCol) continue;
                const QRect square(CellPicture(r, col), QSize(16, 16));
                const bool plain =
                    Uniform(screen, square) && (screen.pixel(square.topLeft()) & 0xFFFFFF) == kFieldBack;
                if (!plain && ++wrong <= 5)
                    ADD_FAILURE() << "view cell (" << r << ", " << col << ") starts with "
                                  << std::hex << (screen.pixel(square.topLeft()) & 0xFFFFFF)
                                  << std::dec << " and is not plain";
            }
        EXPECT_EQ(wrong, 0) << "cells beside the level not in the back colour";
    }
    // Both layers again: the level's own cells are its empty tiles.
    ASSERT_TRUE(editor->click(kForegroundCheck));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    ExpectedLevel empty(5, 5);
    EXPECT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("view-small-level")), empty, 0, 0,
                          kForest));
}

TEST_F(ViewTruth, TileSetBoxNamesTheSetOfTheLoadedLevel) {
    ASSERT_TRUE(WriteSampleLevel(QDir(work.path())));
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    EditorWindow& e = *editor;
    // New Level with the set box left as it stands; the saved file tells which set it named.
    auto newLevelInTheBoxSet = [&](const QString& name) -> std::optional<SavedLevel> {
        if (!e.typeInto(kLevelName, name) || !e.typeInto(kLevelHeight, QStringLiteral("3")) ||
            !e.typeInto(kLevelWidth, QStringLiteral("3")) || !e.click(kNewLevel))
            return std::nullopt;
        return DecodeSaved(SaveWithReturn(e, QDir(work.path()), name + QStringLiteral(".89y")));
    };
    ASSERT_TRUE(TypeNewLevel(e, QStringLiteral("first"), QStringLiteral("5"), QStringLiteral("5"),
                             QStringLiteral("Island")));
    ASSERT_TRUE(e.click(kNewLevel));
    ASSERT_TRUE(e.typeInto(kTileSetText, QStringLiteral("Snow")));
    ASSERT_TRUE(e.typeInto(kTextLoad, QStringLiteral("glade.89y")));
    ASSERT_TRUE(e.click(kLoadLevel));
    ASSERT_TRUE(e.moveTo(kRestingPlace));
    SettledClient(e, QStringLiteral("view-set-box-after-load"));
    const auto afterLoad = newLevelInTheBoxSet(QStringLiteral("loaded"));
    ASSERT_TRUE(afterLoad);
    EXPECT_EQ(afterLoad->level.tileSet, kForest) << "the box kept the typed set over the load";

    // Back over that New Level and the load, to the first level.
    ASSERT_TRUE(LeaveTextBoxes(e));
    ASSERT_TRUE(e.pressKey(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(e.pressKey(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(e.moveTo(kRestingPlace));
    const QImage back = SettledClient(e, QStringLiteral("view-set-box-load-undone"));
    EXPECT_TRUE(SameRegion(back, TileSlot(1) - QPoint(8, 8), Picture(1, kIsland)))
        << "the undo did not bring back the first level";
    const auto afterUndo = newLevelInTheBoxSet(QStringLiteral("undone"));
    ASSERT_TRUE(afterUndo);
    EXPECT_EQ(afterUndo->level.tileSet, kIsland) << "the box did not follow the undo";
}

}  // namespace
}  // namespace vorin::e2e
