#include "formats/pictures/SpriteConvert.h"

#include <algorithm>
#include <array>

namespace vorin {

namespace {

// The colour indices of four pixels at once, by the four bits of plane A above the four of
// plane B, lowest bit first: a start-up converts a quarter of a million pixels.
constexpr auto kFourPixels = [] {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned j = 0; j < 4; ++j)
            table[bits][j] = ColourIndex((bits >> (4 + j)) & 1U, (bits >> j) & 1U);
    return table;
}();

}  // namespace

void ConvertSprites(const SpritePlanes& planeA, const SpritePlanes& planeB, int count,
                    PixelBufferGrid& out) {
    const int last = std::min(count, kMaxSprites);
    for (int s = 0; s < last; ++s) {
        for (int r = 0; r < kSpriteSize; ++r) {
            const auto a = static_cast<std::uint16_t>(planeA[s][r]);
            const auto b = static_cast<std::uint16_t>(planeB[s][r]);
            for (int k = 0; k < kSpriteSize; k += 4) {
                const auto& four = kFourPixels[((a >> k) & 0xFU) << 4 | ((b >> k) & 0xFU)];
                for (int j = 0; j < 4; ++j) out[r][k + j][s] = four[j];
            }
        }
    }
}

}  // namespace vorin
