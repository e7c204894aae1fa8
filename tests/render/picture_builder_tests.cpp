// Pictures from the bytes of the sprite bitmaps, and the pictures of one set.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "GraphicsFiles.h"
#include "PictureSupport.h"
#include "TestSupport.h"
#include "formats/BmpTemplate.h"
#include "formats/SpriteBitmap.h"
#include "formats/SpriteConvert.h"
#include "render/Graphics.h"
#include "render/PictureBuilder.h"

namespace vorin::testing {
namespace {

using namespace vorin;

void ExpectMarkedSprite(const QImage& image) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 7), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(image.pixel(15, 0), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(PictureBuilder, QtReadsTheFileTheRightWayUp) {
    const auto gfx = MarkedSprite<Graphics>();
    ExpectMarkedSprite(
        PictureFromBitmap(SpriteBitmap(BitmapPrefix(BuiltInTemplate()), gfx->pixelBuffer, 1)));
    EXPECT_TRUE(PictureFromBitmap(Hex("42 4D 36 05 00 00")).isNull());
}

TEST(PictureBuilder, SetPicturesAreBuiltInMemoryWithinTheTable) {
    const auto gfx = MarkedSprite<Graphics>();
    BitmapOutput out = MemoryBitmapOutput(BuiltInTemplate());
    ASSERT_EQ(BuildSetPictures(*gfx, out, 0, 3), -1);
    EXPECT_FALSE(out.writeFailure);
    EXPECT_TRUE(gfx->pictures[0][3] == SolidPicture(qRgb(0xFF, 0xFF, 0xFF)));
    ExpectMarkedSprite(gfx->pictures[1][3]);
    EXPECT_TRUE(gfx->pictures[2][3].isNull());

    // Pictures 0..last + 1 must lie inside the table, and so must the set: nothing is touched.
    EXPECT_EQ(BuildSetPictures(*gfx, out, kMaxPictures - 1, 0), 0);
    EXPECT_EQ(BuildSetPictures(*gfx, out, 0, kPictureSets), 0);
    EXPECT_TRUE(gfx->pictures[0][0].isNull());
    EXPECT_EQ(BuildSetPictures(*gfx, out, kMaxPictures - 2, 0), -1);
    EXPECT_FALSE(gfx->pictures[kMaxPictures - 1][0].isNull());
}

}  // namespace
}  // namespace vorin::testing
