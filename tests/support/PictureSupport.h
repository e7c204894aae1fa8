#pragma once
// Pictures for the tests of the screen and window tiers.

#include <QImage>

namespace vorin::testing {

// A 16 x 16 picture of one colour, as the loaded pictures are (32-bit RGB).
inline QImage SolidPicture(QRgb colour) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace vorin::testing
