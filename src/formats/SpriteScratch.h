#pragma once
// The import's working fields: the two bit planes of the set being read and
// the colour index of each of its pixels.

#include "model/Dimensions.h"

namespace vorin {

struct SpriteScratch {
    SpritePlanes tilePlaneA{};
    SpritePlanes tilePlaneB{};
    SpritePlanes piecePlaneA{};
    SpritePlanes piecePlaneB{};
    PixelBufferGrid pixelBuffer{};

    friend bool operator==(const SpriteScratch&, const SpriteScratch&) = default;
};

}  // namespace vorin
