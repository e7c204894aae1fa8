#include "formats/SpriteConvert.h"

#include <algorithm>

namespace vorin {

void ConvertSprites(const SpritePlanes& planeA, const SpritePlanes& planeB, int count,
                    PixelBufferGrid& out) {
    const int last = std::min(count, kMaxSprites);
    for (int s = 0; s < last; ++s) {
        for (int r = 0; r < kSpriteSize; ++r) {
            const auto a = static_cast<std::uint16_t>(planeA[s][r]);
            const auto b = static_cast<std::uint16_t>(planeB[s][r]);
            for (int k = 0; k < kSpriteSize; ++k)
                out[r][k][s] = ColourIndex((a >> k) & 1U, (b >> k) & 1U);
        }
    }
}

}  // namespace vorin
