#include "render/Blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/Dimensions.h"

namespace vorin {

int TwipsToPixels(double twips) {
    return static_cast<int>(std::floor(twips / kTwipsPerPixel + 0.5));
}

void PaintImage(QImage& dst, const QImage& src, int x, int y, PaintMode mode) {
    if (src.isNull() || dst.isNull()) return;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + src.width(), dst.width());
    const int y1 = std::min(y + src.height(), dst.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int count = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(row - y)) + (x0 - x);
        auto* out = reinterpret_cast<quint32*>(dst.scanLine(row)) + x0;
        if (mode == PaintMode::Copy) {
            std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof(quint32));
        } else {
            // The alpha byte of RGB32 stays 0xFF on both sides, so a plain AND keeps it.
            for (int i = 0; i < count; ++i) out[i] &= in[i];
        }
    }
}

}  // namespace vorin
