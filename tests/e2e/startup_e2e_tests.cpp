// The editor as it opens on a display: its window, the play-field grid, the
// piece palette and the blank tile palette, and the first clicks into the palettes.
#include "E2eFixture.h"

namespace vorin::e2e {
namespace {

using StartUp = E2eTest;

bool OnVerticalLine(int x) {
    return x >= 19 && (x - 2) % 17 == 0 && (x - 2) / 17 <= 31;
}
bool OnHorizontalLine(int y) {
    return y >= 19 && (y - 2) % 17 == 0 && (y - 2) / 17 <= 23;
}

TEST_F(StartUp, WindowShowsGridPiecePaletteAndBlankTilePalette) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowName(), QStringLiteral("Vorin Pc Editor"));
    EXPECT_EQ(editor->clientRect().size(), QSize(816, 598));

    const QImage client = SettledClient(*editor, QStringLiteral("startup"));
    ASSERT_FALSE(client.isNull());
    EXPECT_TRUE(x.windowsNamed(QStringLiteral("Vorin Pc Editor")) ==
                QStringList{editor->windowId()})
        << "the demo graphics should open without a message";

    // The grid: 31 vertical and 23 horizontal black lines, and no level yet, so every other
    // pixel of the play field is the field's one back colour. The layout lets VScroll1 cover
    // the field's first pixel column and HScroll1 its last pixel row.
    const QRect visibleField = kFieldRect.adjusted(1, 0, 0, -1);
    const QRgb back = client.pixel(visibleField.topLeft()) & 0xFFFFFF;
    EXPECT_NE(back, 0u) << "the back colour must differ from the black grid lines";
    int wrong = 0;
    for (int y = visibleField.top(); y <= visibleField.bottom(); ++y)
        for (int x = visibleField.left(); x <= visibleField.right(); ++x) {
            const int fx = x - kFieldOrigin.x(), fy = y - kFieldOrigin.y();
            const QRgb want = OnVerticalLine(fx) || OnHorizontalLine(fy) ? 0u : back;
            if ((client.pixel(x, y) & 0xFFFFFF) != want && ++wrong <= 5)
                ADD_FAILURE() << "play-field pixel (" << fx << ", " << fy << ") is " << std::hex
                              << (client.pixel(x, y) & 0xFFFFFF) << ", expected " << want
                              << std::dec;
        }
    EXPECT_EQ(wrong, 0) << "play-field pixels off the grid pattern";

    // The piece palette: position p shows picture p of the piece set.
    for (int p = 1; p <= 61; ++p) {
        SCOPED_TRACE(::testing::Message() << "piece palette position " << p);
        EXPECT_TRUE(SameRegion(client, PieceSlot(p) - QPoint(8, 8), Picture(p, kPieces)));
    }
    EXPECT_TRUE(Uniform(client, kTilesRect)) << "the tile palette is blank before a level";

    // Clicks into both palettes before any level exists.
    ASSERT_TRUE(editor->click(PieceSlot(5), 3));
    ASSERT_TRUE(editor->click(TileSlot(3), 1));
    ASSERT_TRUE(editor->click(kTilesOrigin + QPoint(180, 300), 1));
    Pause(500);
    EXPECT_TRUE(editor->isRunning()) << editor->output().toStdString();
    EXPECT_EQ(editor->windowName(), QStringLiteral("Vorin Pc Editor"));
    const QImage after = SettledClient(*editor, QStringLiteral("startup-after-clicks"));
    EXPECT_TRUE(Uniform(after, kTilesRect)) << "a palette click draws nothing";
}

}  // namespace
}  // namespace vorin::e2e
