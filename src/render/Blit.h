#pragma once
// Painting one picture into another at natural size, clipped to the target.
// This is the hot path of every redraw, so it works on the pixel rows directly.

#include <QImage>

namespace vorin {

enum class PaintMode { Copy, And };

// Twips to pixels, rounded to the nearest pixel.
int TwipsToPixels(double twips);

// Paints src with its top-left corner at pixel (x, y) of dst. Both images are
// 32-bit RGB. A null src paints nothing.
void PaintImage(QImage& dst, const QImage& src, int x, int y, PaintMode mode = PaintMode::Copy);

}  // namespace vorin
