#pragma once
// Turns the calculator's two-plane sprites into one colour index per pixel.

#include <cstdint>

#include "model/Dimensions.h"

namespace vorin {

// Colour index of a pixel by its (plane A, plane B) bits; the indices point
// into the template bitmap's colour table.
inline constexpr std::uint8_t kIndexNeither = 255;  // A0 B0: white
inline constexpr std::uint8_t kIndexBoth = 0;       // A1 B1: black
inline constexpr std::uint8_t kIndexBOnly = 91;     // A0 B1: dark grey
inline constexpr std::uint8_t kIndexAOnly = 247;    // A1 B0: light grey

constexpr std::uint8_t ColourIndex(bool a, bool b) {
    if (a) return b ? kIndexBoth : kIndexAOnly;
    return b ? kIndexBOnly : kIndexNeither;
}

// Fills out(r, k, s) for sprites 0..count-1 (at most 101); bit 15 of a row's
// words is the leftmost pixel. Slots above count keep what they held.
void ConvertSprites(const SpritePlanes& planeA, const SpritePlanes& planeB, int count,
                    PixelBufferGrid& out);

}  // namespace vorin
