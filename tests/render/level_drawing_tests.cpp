// Drawing the visible cells of both layers into the play field, and the pictures they show.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "PictureSupport.h"
#include "model/Level.h"
#include "render/Graphics.h"
#include "render/LevelDrawing.h"
#include "render/PictureLookup.h"

namespace vorin {
namespace {

using testing::ShowsPicture;

// White on the left half, so an AND keeps what lies below; the given colour on the right.
QImage HalfWhite(QRgb right) {
    QImage image = testing::SolidPicture(qRgb(255, 255, 255));
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = kSpriteSize / 2; x < kSpriteSize; ++x) image.setPixel(x, y, right);
    return image;
}

QRgb TileColour(int p) {
    return qRgb(10 * p, 255 - 10 * p, 77);
}

inline constexpr QRgb kSentinel = 0xFF123456;

// Pixel of the top-left corner of view cell (r, c): 255 twips = 17 pixels, 50 twips = 3.
QPoint CellPixel(int r, int c) {
    return {17 * c + 3, 17 * r + 3};
}

bool ShowsColour(const QImage& field, QPoint at, QRgb colour) {
    return ShowsPicture(field, at, testing::SolidPicture(colour));
}

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int p = 0; p <= 20; ++p) gfx->pictures[p][0] = testing::SolidPicture(TileColour(p));
        gfx->tileCounts[0] = 20;
        gfx->pictures[21][0] =
            testing::SolidPicture(qRgb(1, 2, 3));  // a slot above the count: never shown
        gfx->pictures[0][kPieceSet] = testing::SolidPicture(qRgb(255, 255, 255));
        for (int p = 1; p <= kPieceCount; ++p)
            gfx->pictures[p][kPieceSet] = HalfWhite(qRgb(p, 0x0F, 0xF0));
        gfx->tileCounts[kPieceSet] = kPieceCount;
        level->lastRow = kMaxIndex;
        level->lastCol = kMaxIndex;
        field.fill(kSentinel);
    }
    const QImage& img() const { return field; }

    std::unique_ptr<Level> level = std::make_unique<Level>();
    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    QImage field{553, 417, QImage::Format_RGB32};
};

TEST_F(Drawing, CellsArePaintedRelativeToTheViewOrigin) {
    level->foreground[5][7] = 3;
    level->foreground[6][9] = 4;
    DrawForeground(*level, *gfx, field, {5, 7});
    EXPECT_TRUE(ShowsColour(img(), {3, 3}, TileColour(3)));
    EXPECT_TRUE(ShowsColour(img(), {37, 20}, TileColour(4)));
    // Each picture sits one pixel inside its grid cell; the grid pixels stay as they were.
    EXPECT_EQ(img().pixel(2, 3), kSentinel);
    EXPECT_EQ(img().pixel(19, 3), kSentinel);
    EXPECT_EQ(img().pixel(3, 19), kSentinel);
    // The last view cell (23, 31) shows level cell (28, 38): blank there.
    EXPECT_TRUE(ShowsColour(img(), CellPixel(23, 31), TileColour(0)));
}

TEST_F(Drawing, PiecesAreLaidOverTilesByAnd) {
    const QRgb tile = qRgb(0x3C, 0xA5, 0xF0);
    gfx->pictures[2][0] = testing::SolidPicture(tile);
    level->foreground[0][0] = 2;
    level->background[0][0] = 0x3B;  // picture 0x3C of the pieces: right half (3C, 0F, F0)
    level->foreground[0][1] = 2;
    level->background[0][1] = 0;  // code 0 leaves the tile
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundOver(*level, *gfx, field, {0, 0});
    const QPoint a = CellPixel(0, 0);
    EXPECT_EQ(img().pixel(a.x() + 2, a.y() + 5), tile);  // white part of the piece
    EXPECT_EQ(img().pixel(a.x() + 12, a.y() + 5), qRgb(0x3C, 0x05, 0xF0));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(0, 1), tile));
}

TEST_F(Drawing, AndDoesNotAccumulateWhenTheForegroundIsDrawnFirst) {
    gfx->pictures[2][0] = testing::SolidPicture(qRgb(0xFF, 0xFF, 0xFF));
    level->foreground[0][0] = 2;
    level->background[0][0] = 0x0F;  // picture 0x10: right half (10, 0F, F0)
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundOver(*level, *gfx, field, {0, 0});
    level->background[0][0] = 0x2F;  // picture 0x30: right half (30, 0F, F0); 10 & 30 = 10
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundOver(*level, *gfx, field, {0, 0});
    const QPoint a = CellPixel(0, 0);
    EXPECT_EQ(img().pixel(a.x() + 12, a.y() + 5), qRgb(0x30, 0x0F, 0xF0));
}

TEST_F(Drawing, BackgroundAloneCopiesEveryPieceCode0Included) {
    level->foreground[0][0] = 5;
    level->background[0][0] = 0;
    level->background[0][1] = 4;
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundAlone(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 0), gfx->pictures[1][kPieceSet]));
    // A plain copy: the white half shows white, not the tile below.
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 1), gfx->pictures[5][kPieceSet]));
}

TEST_F(Drawing, SmallLevelIsDrawnWholeAndNothingBeyondIt) {
    level->lastRow = 9;
    level->lastCol = 9;
    for (int r = 0; r <= 30; ++r)
        for (int c = 0; c <= 40; ++c) level->foreground[r][c] = 1;
    DrawForeground(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsColour(img(), CellPixel(0, 0), TileColour(1)));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(9, 9), TileColour(1)));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(10, 0), kSentinel));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(0, 10), kSentinel));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(23, 31), kSentinel));
}

TEST_F(Drawing, NegativeLevelSizeDrawsNothing) {
    level->lastRow = -1;
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundAlone(*level, *gfx, field, {0, 0});
    level->lastRow = 5;
    level->lastCol = -3;
    DrawForeground(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsColour(img(), CellPixel(0, 0), kSentinel));
}

TEST_F(Drawing, CellsOutsideTheLayersAreNeitherReadNorPainted) {
    level->foreground[1000][1000] = 7;
    // An origin that runs past the last layer row and column, and one before the first.
    DrawForeground(*level, *gfx, field, {990, 980});
    EXPECT_TRUE(ShowsColour(img(), CellPixel(10, 20), TileColour(7)));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(11, 20), kSentinel));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(10, 21), kSentinel));
    field.fill(kSentinel);
    level->foreground[0][0] = 8;
    DrawForeground(*level, *gfx, field, {-2, -1});
    EXPECT_TRUE(ShowsColour(img(), CellPixel(1, 0), kSentinel));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(2, 1), TileColour(8)));
}

TEST_F(Drawing, PicturesAreClippedToTheBox) {
    QImage small(30, 25, QImage::Format_RGB32);
    small.fill(kSentinel);
    level->foreground[0][1] = 6;
    level->foreground[1][0] = 7;
    DrawForeground(*level, *gfx, small, {0, 0});
    // Cell (0, 1) starts at pixel 20 and is cut at 30; cell (1, 0) starts at row 20, cut at 25.
    EXPECT_EQ(small.pixel(20, 3), TileColour(6));
    EXPECT_EQ(small.pixel(29, 18), TileColour(6));
    EXPECT_EQ(small.pixel(3, 24), TileColour(7));
    EXPECT_EQ(small.pixel(19, 3), kSentinel);
}

TEST_F(Drawing, ValuesWithoutAPictureShowTheMarker) {
    const QRgb black = qRgb(0, 0, 0);
    gfx->pictures[2][0] = testing::SolidPicture(black);
    level->foreground[0][0] = 21;  // above the count, though the slot holds an image
    level->foreground[0][1] = 200;
    level->foreground[0][2] = 2;
    level->background[0][2] = 62;  // picture 63 of the pieces does not exist
    level->foreground[0][3] = 2;
    level->background[0][3] = 61;  // picture 62, the last piece
    DrawForeground(*level, *gfx, field, {0, 0});
    DrawBackgroundOver(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 0), UnknownMarker()));
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 1), UnknownMarker()));
    // The marker is copied, not ANDed: over a black tile an AND would hide it.
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 2), UnknownMarker()));
    EXPECT_TRUE(ShowsColour(img(), CellPixel(0, 3), black));

    DrawBackgroundAlone(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 2), UnknownMarker()));
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 3), gfx->pictures[62][kPieceSet]));

    // A tile set that was never imported.
    level->tileSet = 3;
    DrawForeground(*level, *gfx, field, {0, 0});
    EXPECT_TRUE(ShowsPicture(img(), CellPixel(0, 3), UnknownMarker()));
}

TEST_F(Drawing, CellBlocksGoWhereverThePlacementPutsThem) {
    // The whole-level picture: cells edge to edge, 16 pixels apart, from the image's corner.
    QImage sheet(3 * kSpriteSize, 2 * kSpriteSize, QImage::Format_RGB32);
    sheet.fill(kSentinel);
    for (int r = 10; r <= 11; ++r)
        for (int c = 20; c <= 22; ++c) {
            level->foreground[r][c] = static_cast<std::uint8_t>(r + c - 29);
            level->background[r][c] = static_cast<std::uint8_t>(c == 21 ? 0 : 4);
        }
    const CellBlock block{10, 11, 20, 22};
    const CellPlacement at{0, 0, kSpriteSize};
    DrawCells(*level, *gfx, sheet, 0, LayerPass::Foreground, block, at);
    EXPECT_TRUE(ShowsColour(sheet, {0, 0}, TileColour(1)));
    EXPECT_TRUE(ShowsColour(sheet, {32, 16}, TileColour(4)));
    DrawCells(*level, *gfx, sheet, 0, LayerPass::BackgroundOverlay, block, at);
    EXPECT_EQ(sheet.pixel(2, 2), TileColour(1));  // white half of piece 4
    EXPECT_EQ(sheet.pixel(12, 2), TileColour(1) & qRgb(5, 0x0F, 0xF0));
    EXPECT_TRUE(ShowsColour(sheet, {16, 0}, TileColour(2)));  // code 0 left alone
    DrawCells(*level, *gfx, sheet, 0, LayerPass::BackgroundAlone, block, at);
    EXPECT_TRUE(ShowsPicture(sheet, {16, 0}, gfx->pictures[1][kPieceSet]));
}

TEST(PictureLookup, KnownPicturesAndTheMarker) {
    auto gfx = std::make_unique<Graphics>();
    for (int p = 0; p <= 12; ++p) gfx->pictures[p][4] = testing::SolidPicture(TileColour(p));
    gfx->tileCounts[4] = 12;
    gfx->pictures[13][4] = testing::SolidPicture(qRgb(9, 9, 9));  // left over above the count
    for (int p = 0; p <= kPieceCount; ++p)
        gfx->pictures[p][kPieceSet] = testing::SolidPicture(qRgb(p, p, p));
    gfx->tileCounts[kPieceSet] = kPieceCount;
    gfx->pictures[100][kPieceSet] = testing::SolidPicture(qRgb(9, 9, 9));
    gfx->pictures[5][6] = QImage(kSpriteSize, kSpriteSize, QImage::Format_Indexed8);
    gfx->tileCounts[6] = 10;

    struct Case {
        int picture, set;
        bool known;
    };
    const Case cases[] = {
        {0, 4, true},
        {12, 4, true},
        {13, 4, false},
        {-1, 4, false},
        {101, 4, false},
        {0, 11, false},
        {0, -1, false},
        {0, 3, false},
        {1, 10, true},
        {62, 10, true},
        {63, 10, false},
        {100, 10, false},
        {5, 6, false},  // not a 32-bit picture: the blitter
                        // could not read it
        {4, 6, false},  // inside the count but never loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "picture " << c.picture << " set " << c.set);
        const QImage& got = PictureFor(*gfx, c.picture, c.set);
        if (c.known)
            EXPECT_EQ(&got, &gfx->pictures[c.picture][c.set]);
        else
            EXPECT_EQ(&got, &UnknownMarker());
    }
}

TEST(PictureLookup, MarkerIsAVisibleSpriteSizedPicture) {
    const QImage& marker = UnknownMarker();
    ASSERT_EQ(marker.size(), QSize(kSpriteSize, kSpriteSize));
    EXPECT_EQ(marker.format(), QImage::Format_RGB32);
    // Neither white nor one of the game's greys, and with a mark drawn on it.
    EXPECT_EQ(marker.pixel(0, 0), qRgb(255, 0, 255));
    EXPECT_NE(marker.pixel(7, 7), marker.pixel(0, 0));
}

}  // namespace
}  // namespace vorin
