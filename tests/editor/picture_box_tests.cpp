// Drawing in twips on a picture box.
#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "PictureSupport.h"
#include "editor/MouseTranslate.h"
#include "editor/PictureBox.h"

namespace vorin {
namespace {

TEST(PictureBoxDrawing, TwipsBecomeTheNearestPixel) {
    // Cell pictures at 255c + 50 twips land on pixel 17c + 3, grid lines at 255k + 35 on 17k + 2.
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(TwipsToPixels(255 * k + 50), 17 * k + 3);
        EXPECT_EQ(TwipsToPixels(255 * k + 35), 17 * k + 2);
    }
    PictureBox box(QSize(60, 20));
    const QRgb back = PictureBox::kBackColour.rgb();
    box.drawBox(600, 90, 300, 45);  // corners given in either order
    const QImage& img = box.image();
    EXPECT_EQ(img.pixel(20, 3), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(40, 6), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(30, 3), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(30, 5), back) << "the outline is not filled";
    EXPECT_EQ(img.pixel(41, 6), back);

    const QImage picture = testing::SolidPicture(qRgb(0x80, 0xF0, 0x0F));
    box.paintPicture(picture, 255 * 3 + 50, 50);  // clipped at the right edge
    EXPECT_EQ(img.pixel(54, 3), qRgb(0x80, 0xF0, 0x0F));
    EXPECT_EQ(img.pixel(59, 18), qRgb(0x80, 0xF0, 0x0F));
    const QImage mask = testing::SolidPicture(qRgb(0xFF, 0x0F, 0xFF));
    box.paintPicture(mask, 255 * 3 + 50, 50, PaintMode::And);
    EXPECT_EQ(img.pixel(54, 3), qRgb(0x80, 0x00, 0x0F));
}

// Straight lines are drawn without QPainter; every pixel must be the one QPainter's line
// of the box's pen would set, clipped alike, end points included.
TEST(PictureBoxDrawing, LinesSetThePixelsQPaintersLinesSet) {
    const std::vector<PictureBox::Line> lines = {
        {290, 0, 290, 7000},   // the grid's first column line, past the bottom
        {0, 290, 9000, 290},   // and its first row line, past the right edge
        {600, 300, 600, 150},  // upwards, both ends inside
        {900, 45, 150, 45},    // leftwards
        {-300, 120, 60, 120},  // from outside the left edge
        {45, -90, 45, 30},     // from above the top
        {5000, 60, 5000, 90},  // right of the box: nothing
        {150, 150, 450, 240},  // slanting: QPainter draws it
        {300, 300, 300, 300},  // a single point
    };
    PictureBox box(QSize(60, 20));
    box.drawLines(lines);
    QImage expected(60, 20, QImage::Format_RGB32);
    expected.fill(PictureBox::kBackColour);
    {
        QPainter painter(&expected);
        painter.setPen(QPen(PictureBox::kPenColour, 0));
        for (const PictureBox::Line& l : lines)
            painter.drawLine(TwipsToPixels(l.x1), TwipsToPixels(l.y1), TwipsToPixels(l.x2),
                             TwipsToPixels(l.y2));
    }
    EXPECT_EQ(box.image(), expected);
}

}  // namespace
}  // namespace vorin
