#pragma once
// The arguments that the play field and the palettes hand to their mouse handlers.

#include <cstdint>

namespace vorin {

inline constexpr std::int16_t kButtonLeft = 1;
inline constexpr std::int16_t kButtonRight = 2;
inline constexpr std::int16_t kButtonMiddle = 4;
inline constexpr std::int16_t kShiftKey = 1;
inline constexpr std::int16_t kCtrlKey = 2;
inline constexpr std::int16_t kAltKey = 4;

struct MouseArgs {
    // Press and release: the one button concerned. Move: the bit set of buttons held.
    std::int16_t Button = 0;
    // Bit set of the modifier keys held.
    std::int16_t Shift = 0;
    // Position in twips, origin at the top-left of the box's drawing area.
    float X = 0;
    float Y = 0;
};

}  // namespace vorin
