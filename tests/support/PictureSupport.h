#pragma once
// Pictures for the tests of render, the editor and the programs that draw.

#include <QImage>
#include <QPoint>

namespace vorin::testing {

// A 16 x 16 picture of one colour, as the loaded pictures are (32-bit RGB).
inline QImage SolidPicture(QRgb colour) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Whether the image shows the whole 16 x 16 picture with its top-left corner at `at`.
inline bool ShowsPicture(const QImage& image, QPoint at, const QImage& picture) {
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx)
            if (image.pixel(at.x() + dx, at.y() + dy) != picture.pixel(dx, dy)) return false;
    return true;
}

}  // namespace vorin::testing
