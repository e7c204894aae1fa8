#pragma once
// The picture that a cell value shows, or the "unknown" marker where there is none.

#include <QImage>

#include "render/Graphics.h"

namespace vorin {

// A 16 x 16 picture of our own that stands for a value without a picture.
const QImage& UnknownMarker();

// Pictures(picture, set) when it exists and was loaded; the marker otherwise
// (a tile above the set's count, a piece code of 62 or more, a set that was
// not imported, an index outside 0..100).
const QImage& PictureFor(const Graphics& gfx, int picture, int set);

}  // namespace vorin
