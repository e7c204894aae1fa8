// Painting the two palettes.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "PictureSupport.h"
#include "render/Graphics.h"
#include "render/Palettes.h"
#include "render/PictureLookup.h"

namespace vorin {
namespace {

using testing::ShowsPicture;

QRgb TileColour(int set, int p) {
    return qRgb(20 + 7 * p, 40 * set, 200 - p);
}
QRgb PieceColour(int p) {
    return qRgb(250 - 3 * p, 10 + 3 * p, 128);
}

// What a palette holds where nothing was painted.
inline constexpr QRgb kBack = 0xFFD8D8D8;

QImage Box(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBack);
    return image;
}

// Pixel of palette position p: pictures are 17 pixels apart (255 twips).
QPoint TileCell(int p) {
    return {17 * (p % 10), 17 * (p / 10)};
}
QPoint PieceCell(int p) {
    return {17 * (p % 20), 17 * (p / 20)};
}

class Palette : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two imported tile sets of 30 and 5 tiles, and the 62 pieces; set 2 was never imported.
        SetTiles(0, 30);
        SetTiles(1, 5);
        for (int p = 0; p <= kPieceCount; ++p)
            gfx->pictures[p][kPieceSet] = testing::SolidPicture(PieceColour(p));
        gfx->tileCounts[kPieceSet] = kPieceCount;
    }
    void SetTiles(int set, int count) {
        for (int p = 0; p <= count; ++p)
            gfx->pictures[p][set] = testing::SolidPicture(TileColour(set, p));
        gfx->tileCounts[set] = static_cast<std::uint8_t>(count);
    }

    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    QImage tiles = Box(193, 313);
    QImage objects = Box(353, 81);
};

TEST_F(Palette, TilePalettePaintsEveryPictureOfTheSetInRowsOfTen) {
    DrawTilePalette(*gfx, tiles, 0);
    for (int p = 0; p <= 30; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ShowsPicture(tiles, TileCell(p), gfx->pictures[p][0]));
    }
    // The pixel between two pictures and the place after the last one are not painted.
    EXPECT_EQ(tiles.pixel(16, 0), kBack);
    EXPECT_EQ(tiles.pixel(0, 16), kBack);
    EXPECT_EQ(tiles.pixel(TileCell(31).x() + 5, TileCell(31).y() + 5), kBack);
}

TEST_F(Palette, SmallerSetLeavesTheLargerSetsPicturesBehind) {
    DrawTilePalette(*gfx, tiles, 0);
    DrawTilePalette(*gfx, tiles, 1);
    for (int p = 0; p <= 30; ++p) {
        SCOPED_TRACE(p);
        const QImage& expected = p <= 5 ? gfx->pictures[p][1] : gfx->pictures[p][0];
        EXPECT_TRUE(ShowsPicture(tiles, TileCell(p), expected));
    }
}

TEST_F(Palette, SetThatWasNotImportedShowsTheMarker) {
    DrawTilePalette(*gfx, tiles, 2);
    EXPECT_TRUE(ShowsPicture(tiles, {0, 0}, UnknownMarker()));
    EXPECT_EQ(tiles.pixel(17 + 5, 5), kBack);
}

TEST_F(Palette, PiecePalettePaintsPictures0To61InRowsOfTwenty) {
    DrawPiecePalette(*gfx, objects, kPieceSet);
    for (int p = 0; p <= 61; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ShowsPicture(objects, PieceCell(p), gfx->pictures[p][kPieceSet]));
    }
    EXPECT_EQ(objects.pixel(PieceCell(62).x() + 5, PieceCell(62).y() + 5), kBack);
}

}  // namespace
}  // namespace vorin
