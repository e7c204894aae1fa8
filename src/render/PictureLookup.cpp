#include "render/PictureLookup.h"

#include "model/Dimensions.h"

namespace vorin {

namespace {

QImage MakeUnknownMarker() {
    // Magenta with a dark cross: no sprite of the game's four greys looks like it.
    QImage marker(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    marker.fill(QColor(0xFF, 0x00, 0xFF));
    const QRgb dark = qRgb(0x20, 0x20, 0x20);
    for (int i = 2; i < kSpriteSize - 2; ++i) {
        marker.setPixel(i, i, dark);
        marker.setPixel(i + 1, i, dark);
        marker.setPixel(kSpriteSize - 1 - i, i, dark);
        marker.setPixel(kSpriteSize - 2 - i, i, dark);
    }
    return marker;
}

}  // namespace

const QImage& UnknownMarker() {
    static const QImage marker = MakeUnknownMarker();
    return marker;
}

const QImage& PictureFor(const Graphics& gfx, int picture, int set) {
    if (set < 0 || set >= kPictureSets || picture < 0 || picture >= kMaxPictures)
        return UnknownMarker();
    // A piece set always has pictures 0..62; a tile set only those its import counted,
    // so a slot above the count never shows whatever an earlier set left there.
    const int last = set == kPieceSet ? kPieceCount : gfx.tileCounts[static_cast<std::size_t>(set)];
    if (picture > last) return UnknownMarker();
    const QImage& image =
        gfx.pictures[static_cast<std::size_t>(picture)][static_cast<std::size_t>(set)];
    // The blitter reads 32-bit pixel rows; anything else would be read past its end.
    if (image.isNull() || image.depth() != 32) return UnknownMarker();
    return image;
}

}  // namespace vorin
