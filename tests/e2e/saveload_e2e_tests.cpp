// Saving a level through the window, byte for byte, and loading it into a
// second editor: what the loaded level shows, and what it saves again.
#include "E2eFixture.h"
#include "TestSupport.h"

namespace vorin::e2e {
namespace {

using vorin::testing::Hex;

using SaveAndLoad = E2eTest;

constexpr const char* kTitle = "Vorin Pc Editor";

// The two-by-two level lvl1 of the Forest set: tile 5 everywhere, piece code 1 in all
// cells but (0, 0); with the checksum of the standard file format at the end.
const std::string kLvl1 =
    "2A2A544938392A2A 0100" + std::string(96, '0') +
    "010052000000 6C766C3100000000 1C000000 76000000 A55A00000000 001C 227B1F02" +
    std::string(20, '0') + "03 000100010001 0405 0002 3C0301 2B01";

TEST_F(SaveAndLoad, WorkedExampleSavesLoadsAndSavesAgain) {
    ASSERT_GE(ref->tileCounts[kForest], 5) << "the demo Forest set has too few tiles";
    const std::vector<std::uint8_t> expected = Hex(kLvl1);
    ASSERT_EQ(expected.size(), 118u);

    EditorWindow* first = StartEditor();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(TypeNewLevel(*first, QStringLiteral("lvl1"), QStringLiteral("1"),
                             QStringLiteral("1"), QStringLiteral("Forest")));
    ASSERT_TRUE(first->click(kNewLevel));
    ASSERT_TRUE(first->click(TileSlot(5)));
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) ASSERT_TRUE(first->click(CellCentre(r, c)));
    ASSERT_TRUE(first->click(PieceSlot(2), 3));
    ASSERT_TRUE(first->click(CellCentre(0, 1), 3));
    ASSERT_TRUE(first->click(CellCentre(1, 0), 3));
    ASSERT_TRUE(first->click(CellCentre(1, 1), 3));
    ASSERT_TRUE(first->typeInto(kTextsave, QStringLiteral("lvl1.89y")));
    ASSERT_TRUE(first->click(kSaveLevel));
    const QString lvl1 = work.filePath(QStringLiteral("lvl1.89y"));
    EXPECT_EQ(WaitForFile(lvl1, 118), expected);
    EXPECT_TRUE(first->waitForOtherWindow(QString::fromLatin1(kTitle), 300).isEmpty())
        << "the save showed a message";
    first->stop();

    EditorWindow* second = StartEditor();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->typeInto(kTextLoad, QStringLiteral("lvl1.89y")));
    ASSERT_TRUE(second->click(kLoadLevel));
    ASSERT_TRUE(second->moveTo(kRestingPlace));
    const QImage loaded = SettledClient(*second, QStringLiteral("saveload-loaded"));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_TRUE(second->waitForOtherWindow(QString::fromLatin1(kTitle), 300).isEmpty())
        << "the load showed a message";
    ExpectedLevel level(1, 1);
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) {
            level.Fg(r, c) = 5;
            level.Bg(r, c) = r + c == 0 ? 0 : 1;
        }
    EXPECT_TRUE(ViewShows(loaded, level, 0, 0, kForest));
    // Nothing is drawn beyond the level's two rows and columns.
    EXPECT_TRUE(Uniform(loaded, QRect(CellPicture(0, 2), QSize(16, 16))));
    EXPECT_TRUE(Uniform(loaded, QRect(CellPicture(2, 0), QSize(16, 16))));
    EXPECT_TRUE(SameRegion(loaded, TileSlot(5) - QPoint(8, 8), Picture(5, kForest)))
        << "the tile palette shows the loaded level's set";

    // Saved again under another name: the same bytes, so the name box, the level's size
    // and set, and the pieces came back from the file (code 1 is a blank piece, which the
    // screen cannot tell from none).
    ASSERT_TRUE(second->typeInto(kTextsave, QStringLiteral("lvl2.89y")));
    ASSERT_TRUE(second->click(kSaveLevel));
    EXPECT_EQ(WaitForFile(work.filePath(QStringLiteral("lvl2.89y")), 118), expected);

    // New Level from the boxes the load filled (lvl1, 1, 1) clears both layers: a run of
    // blank tiles and a run of empty cells, one byte shorter than lvl1.
    ASSERT_TRUE(second->typeInto(kTileSetText, QStringLiteral("Forest")));
    ASSERT_TRUE(second->click(kNewLevel));
    ASSERT_TRUE(second->typeInto(kTextsave, QStringLiteral("lvl3.89y")));
    ASSERT_TRUE(second->click(kSaveLevel));
    const std::string cleared =
        "2A2A544938392A2A 0100" + std::string(96, '0') +
        "010052000000 6C766C3100000000 1C000000 75000000 A55A00000000 001B 227B1F02" +
        std::string(20, '0') + "03 000100010001 0400 0001 0400 E800";
    EXPECT_EQ(WaitForFile(work.filePath(QStringLiteral("lvl3.89y")), 117), Hex(cleared));
    EXPECT_TRUE(second->isRunning());
}

}  // namespace
}  // namespace vorin::e2e
