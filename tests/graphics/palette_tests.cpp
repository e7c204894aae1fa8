// Painting the two palettes and picking a tile or a piece from them.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "core/EditorState.h"
#include "core/platform/PictureBox.h"
#include "graphics/Palettes.h"
#include "graphics/PictureLookup.h"

namespace vorin::graphics {
namespace {

QRgb TileColour(int set, int p) {
    return qRgb(20 + 7 * p, 40 * set, 200 - p);
}
QRgb PieceColour(int p) {
    return qRgb(250 - 3 * p, 10 + 3 * p, 128);
}

bool ShowsPicture(const QImage& box, int x, int y, const QImage& picture) {
    for (int dy = 0; dy < kSpriteSize; ++dy)
        for (int dx = 0; dx < kSpriteSize; ++dx)
            if (box.pixel(x + dx, y + dy) != picture.pixel(dx, dy)) return false;
    return true;
}

class Palette : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two imported tile sets of 30 and 5 tiles, and the 62 pieces; set 2 was never imported.
        SetTiles(0, 30);
        SetTiles(1, 5);
        for (int p = 0; p <= kPieceCount; ++p)
            st->Pictures[p][kPieceSet] = testing::SolidPicture(PieceColour(p));
        st->TileCount[kPieceSet] = kPieceCount;
        ClearBrush(st->Brush);
        st->SelectedTile = 0;
        st->SelectedPiece = 1;
    }
    void SetTiles(int set, int count) {
        for (int p = 0; p <= count; ++p)
            st->Pictures[p][set] = testing::SolidPicture(TileColour(set, p));
        st->TileCount[set] = static_cast<std::uint8_t>(count);
    }

    std::unique_ptr<EditorState> st = std::make_unique<EditorState>();
};

struct TileClick {
    const char* what;
    std::int16_t button;
    float x, y;
    int tileCount;
    std::optional<int> selected;  // nothing: the click changes nothing
};

TEST_F(Palette, TileClicksPickThePictureUnderThePointer) {
    const TileClick cases[] = {
        {"first position is the blank tile", 1, 100, 100, 30, 0},
        {"second position", 1, 300, 100, 30, 1},
        {"second row", 1, 100, 300, 30, 10},
        {"exact multiple of 256 belongs to the column before", 1, 256, 100, 30, 0},
        {"one twip further is the next column", 1, 257, 100, 30, 1},
        {"first pixel of picture 1 still hits column 0", 1, 255, 100, 30, 0},
        {"ceiling is exact just above a multiple", 1, std::nextafter(512.0f, 600.0f), 100, 30, 2},
        {"ceiling is exact on a multiple", 1, 512.0f, 100, 30, 1},
        {"highest index of the set", 1, 600, 300, 12, 12},
        {"one past the set", 1, 900, 300, 12, std::nullopt},
        {"far past the set", 1, 2000, 4000, 12, std::nullopt},
        {"right of the tenth column wraps to the next row", 1, 2600, 100, 30, 10},
        {"first pixel column gives -1", 1, 0, 100, 30, -1},
        {"first pixel row gives column - 10", 1, 300, 0, 30, -9},
        {"top-left corner", 1, 0, 0, 30, -11},
        {"right button does nothing", 2, 300, 100, 30, std::nullopt},
        {"middle button does nothing", 4, 300, 100, 30, std::nullopt},
        {"not a number does nothing", 1, std::nanf(""), 100, 30, std::nullopt},
    };
    for (const TileClick& c : cases) {
        SCOPED_TRACE(c.what);
        st->TileCount[0] = static_cast<std::uint8_t>(c.tileCount);
        st->CurrentTileSet = 0;
        st->SelectedTile = 55;
        ClearBrush(st->Brush);
        st->Brush[3][4] = 7;  // a copied brush that an accepted pick must clear
        tiles_MouseDown(*st, MouseArgs{c.button, 0, c.x, c.y});
        if (!c.selected) {
            EXPECT_EQ(st->SelectedTile, 55);
            EXPECT_EQ(st->Brush[3][4], 7);
            EXPECT_EQ(st->Brush[0][0], -1);
            continue;
        }
        EXPECT_EQ(st->SelectedTile, *c.selected);
        EXPECT_EQ(st->Brush[0][0], *c.selected);
        int others = 0;
        for (int r = 0; r < kBrushDim; ++r)
            for (int k = 0; k < kBrushDim; ++k)
                if ((r != 0 || k != 0) && st->Brush[r][k] != -1) ++others;
        EXPECT_EQ(others, 0);
    }
}

TEST_F(Palette, TileClickUsesTheCountOfTheLevelsSet) {
    st->CurrentTileSet = 1;                            // 5 tiles, although set 0 has 30
    tiles_MouseDown(*st, MouseArgs{1, 0, 1700, 100});  // position 6
    EXPECT_EQ(st->SelectedTile, 0);
    tiles_MouseDown(*st, MouseArgs{1, 0, 1300, 100});  // position 5
    EXPECT_EQ(st->SelectedTile, 5);
}

struct PieceClick {
    const char* what;
    std::int16_t button;
    float x, y;
    std::optional<int> selected;
};

TEST_F(Palette, PieceClicksPickAPiecePicture) {
    const PieceClick cases[] = {
        {"position 0 gives picture 1", 2, 100, 100, 1},
        {"position 1", 2, 300, 100, 1},
        {"second position of row 0", 2, 600, 100, 2},
        {"second row starts at 20", 2, 100, 300, 20},
        {"position 62, not painted, still selects 62", 2, 600, 800, 62},
        {"position 63 changes nothing", 2, 900, 800, std::nullopt},
        {"far right of the last row changes nothing", 2, 5200, 800, std::nullopt},
        {"X = 0 changes nothing", 2, 0, 100, std::nullopt},
        {"Y = 0 changes nothing", 2, 300, 0, std::nullopt},
        {"left button does nothing", 1, 600, 100, std::nullopt},
        {"middle button does nothing", 4, 600, 100, std::nullopt},
    };
    for (const PieceClick& c : cases) {
        SCOPED_TRACE(c.what);
        st->SelectedPiece = 5;
        ClearBrush(st->Brush);
        objects_MouseDown(*st, MouseArgs{c.button, 0, c.x, c.y});
        EXPECT_EQ(st->SelectedPiece, c.selected.value_or(5));
        EXPECT_EQ(st->Brush[0][0], -1);  // a piece pick never touches the brush
    }
}

// Pixel of palette position p: pictures are 17 pixels apart (255 twips).
QPoint TileCell(int p) {
    return {17 * (p % 10), 17 * (p / 10)};
}
QPoint PieceCell(int p) {
    return {17 * (p % 20), 17 * (p / 20)};
}

TEST_F(Palette, TilePalettePaintsEveryPictureOfTheSetInRowsOfTen) {
    platform::PictureBox tiles(QSize(193, 313));
    draw_TilePalette(*st, tiles, 0);
    const QImage& img = tiles.image();
    for (int p = 0; p <= 30; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ShowsPicture(img, TileCell(p).x(), TileCell(p).y(), st->Pictures[p][0]));
    }
    const QRgb back = platform::PictureBox::kBackColour.rgb();
    // The pixel between two pictures and the place after the last one are not painted.
    EXPECT_EQ(img.pixel(16, 0), back);
    EXPECT_EQ(img.pixel(0, 16), back);
    EXPECT_EQ(img.pixel(TileCell(31).x() + 5, TileCell(31).y() + 5), back);
}

TEST_F(Palette, SmallerSetLeavesTheLargerSetsPicturesBehind) {
    platform::PictureBox tiles(QSize(193, 313));
    draw_TilePalette(*st, tiles, 0);
    draw_TilePalette(*st, tiles, 1);
    const QImage& img = tiles.image();
    for (int p = 0; p <= 30; ++p) {
        SCOPED_TRACE(p);
        const QImage& expected = p <= 5 ? st->Pictures[p][1] : st->Pictures[p][0];
        EXPECT_TRUE(ShowsPicture(img, TileCell(p).x(), TileCell(p).y(), expected));
    }
}

TEST_F(Palette, SetThatWasNotImportedShowsTheMarker) {
    platform::PictureBox tiles(QSize(193, 313));
    draw_TilePalette(*st, tiles, 2);
    EXPECT_TRUE(ShowsPicture(tiles.image(), 0, 0, UnknownMarker()));
    EXPECT_EQ(tiles.image().pixel(17 + 5, 5), platform::PictureBox::kBackColour.rgb());
}

TEST_F(Palette, PiecePalettePaintsPictures0To61InRowsOfTwenty) {
    platform::PictureBox objects(QSize(353, 81));
    draw_ObjectPalette(*st, objects, kPieceSet);
    const QImage& img = objects.image();
    for (int p = 0; p <= 61; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(
            ShowsPicture(img, PieceCell(p).x(), PieceCell(p).y(), st->Pictures[p][kPieceSet]));
    }
    EXPECT_EQ(img.pixel(PieceCell(62).x() + 5, PieceCell(62).y() + 5),
              platform::PictureBox::kBackColour.rgb());
}

}  // namespace
}  // namespace vorin::graphics
