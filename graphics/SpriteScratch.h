#pragma once
// The import's working fields: the two bit planes of the set being read and
// the colour index of each of its pixels.

#include "core/LevelModel.h"

namespace vorin {

struct SpriteScratch {
    SpritePlanes TilePlaneA{};
    SpritePlanes TilePlaneB{};
    SpritePlanes PiecePlaneA{};
    SpritePlanes PiecePlaneB{};
    PixelBufferGrid PixelBuffer{};

    friend bool operator==(const SpriteScratch&, const SpriteScratch&) = default;
};

}  // namespace vorin
