#pragma once
// The game's graphics as start-up imports them: the pictures of every set and
// the number of sprites of each.

#include <QImage>
#include <array>

#include "model/Dimensions.h"

namespace vorin {

// Pictures[picture][set]: sets 0..9 tiles, set 10 pieces; a null image was never loaded.
using PictureTable = std::array<std::array<QImage, kPictureSets>, kMaxPictures>;

struct Graphics {
    PictureTable pictures{};
    TileCounts tileCounts{};
};

}  // namespace vorin
