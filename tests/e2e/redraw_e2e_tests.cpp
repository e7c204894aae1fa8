// The play field on screen, every pixel of it, after scrolling, painting and the layer boxes
// ticked and cleared: the redraw draws only what changed, and the screen must hold what a
// whole redraw of the level would, grid and margins and the grey past the level included.
#include "E2eFixture.h"
#include "TestSupport.h"
#include "formats/ti89/LevelFile.h"
#include "render/Blit.h"
#include "render/LevelDrawing.h"

namespace vorin::e2e {
namespace {

constexpr QPoint kForegroundCheck{640, 472};
constexpr QPoint kBackgroundCheck{640, 508};

class RedrawScreens : public E2eTest {
  protected:
    // A level wider than the view and lower than it, so that the grey shows below it.
    Level MakeLevel() {
        Level level;
        level.lastRow = 18;
        level.lastCol = 70;
        level.tileSet = kForest;
        const int tiles = ref->tileCounts[kForest];
        for (int r = 0; r <= level.lastRow; ++r)
            for (int c = 0; c <= level.lastCol; ++c) {
                level.foreground[r][c] = static_cast<std::uint8_t>(1 + (c + 3 * r) % tiles);
                level.background[r][c] = static_cast<std::uint8_t>((r + 2 * c) % 9 == 0 ? 0 : 5);
            }
        return level;
    }

    // The field as it starts, grey with its grid, and the whole view drawn over it.
    QImage WholeField(const Level& level, ScrollOffset from, bool tiles, bool pieces) const {
        QImage field(kFieldRect.size(), QImage::Format_RGB32);
        field.fill(qRgb(0xD8, 0xD8, 0xD8));
        for (int i = 1; i < kViewCols; ++i)
            for (int y = 0; y < field.height(); ++y)
                field.setPixel(TwipsToPixels(kCellPitchTwips * i + kGridOffsetTwips), y,
                               0xFF000000);
        for (int j = 1; j < kViewRows; ++j)
            for (int x = 0; x < field.width(); ++x)
                field.setPixel(x, TwipsToPixels(kCellPitchTwips * j + kGridOffsetTwips),
                               0xFF000000);
        if (tiles) DrawForeground(level, *ref, field, from);
        if (tiles && pieces) DrawBackgroundOver(level, *ref, field, from);
        if (!tiles) DrawBackgroundAlone(level, *ref, field, from);
        ClearOutsideLevel(level, field, qRgb(0xD8, 0xD8, 0xD8));
        return field;
    }

    ::testing::AssertionResult FieldIs(EditorWindow& editor, const QImage& want,
                                       const QString& name) {
        const QImage client = SettledClient(editor, name);
        if (client.isNull()) return ::testing::AssertionFailure() << "no screenshot";
        const QImage got = client.copy(kFieldRect).convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        QPoint first;
        // The row bar lies over the field's first column and the column bar over its last row.
        for (int y = 0; y < got.height() - 1; ++y)
            for (int x = 1; x < got.width(); ++x)
                if (got.pixel(x, y) != want.pixel(x, y) && wrong++ == 0) first = QPoint(x, y);
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << wrong << " pixels differ, the first at (" << first.x() << ", " << first.y()
               << "): " << QString::number(got.pixel(first), 16).toStdString() << " for "
               << QString::number(want.pixel(first), 16).toStdString();
    }
};

TEST_F(RedrawScreens, TheFieldHoldsTheWholeViewAfterScrollingPaintingAndTheLayerBoxes) {
    Level level = MakeLevel();
    const auto encoded = EncodeLevelFile(level, "redraw");
    ASSERT_TRUE(encoded) << encoded.error().toStdString();
    vorin::testing::WriteFileBytes(work.filePath(QStringLiteral("redraw.89y")), encoded->bytes);
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->typeInto(kTextLoad, QStringLiteral("redraw.89y")));
    ASSERT_TRUE(editor->click(kLoadLevel));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(FieldIs(*editor, WholeField(level, {0, 0}, true, true), "redraw-loaded"));

    // Three columns a notch to the right.
    ASSERT_TRUE(editor->wheel(CellCentre(8, 8), 7, 2));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(FieldIs(*editor, WholeField(level, {0, 6}, true, true), "redraw-scrolled"));

    // Tile 3 painted into two cells, the pointer passing over others on its way.
    ASSERT_TRUE(editor->click(TileSlot(3)));
    ASSERT_TRUE(editor->click(CellCentre(4, 5)));
    ASSERT_TRUE(editor->click(CellCentre(10, 20)));
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    level.foreground[4][11] = 3;
    level.foreground[10][26] = 3;
    EXPECT_TRUE(FieldIs(*editor, WholeField(level, {0, 6}, true, true), "redraw-painted"));

    const struct {
        QPoint box;
        bool tiles, pieces;
        const char* name;
    } toggles[] = {
        {kForegroundCheck, false, true, "redraw-pieces-alone"},
        {kBackgroundCheck, false, false, "redraw-neither"},
        {kForegroundCheck, true, false, "redraw-tiles-alone"},
        {kBackgroundCheck, true, true, "redraw-both-again"},
    };
    QImage shown = WholeField(level, {0, 6}, true, true);
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(editor->click(t.box));
        ASSERT_TRUE(editor->moveTo(kRestingPlace));
        // With neither box ticked the field keeps what it shows.
        if (t.tiles || t.pieces) shown = WholeField(level, {0, 6}, t.tiles, t.pieces);
        EXPECT_TRUE(FieldIs(*editor, shown, QString::fromLatin1(t.name)));
    }

    ASSERT_TRUE(editor->wheel(CellCentre(8, 8), 6, 2));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(FieldIs(*editor, WholeField(level, {0, 0}, true, true), "redraw-back"));
}

}  // namespace
}  // namespace vorin::e2e
