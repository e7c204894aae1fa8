#pragma once
// A pointer event as a picture box reports it: the buttons, the modifier keys
// and the position in twips (15 a pixel). This is the one place twips enter
// the model. They stay because the layout defines its hit rules on them with
// 16-bit results that must come out exact (a coordinate at 255 k belongs to
// cell k - 1, a palette click to a 256-twip pitch, a selection corner is a
// whole twip), and the rules turn them into cells at once.

#include <cstdint>

namespace vorin {

inline constexpr std::int16_t kButtonLeft = 1;
inline constexpr std::int16_t kButtonRight = 2;
inline constexpr std::int16_t kButtonMiddle = 4;
inline constexpr std::int16_t kShiftKey = 1;
inline constexpr std::int16_t kCtrlKey = 2;
inline constexpr std::int16_t kAltKey = 4;

struct PointerTwips {
    // Press and release: the one button concerned. Move: the bit set of buttons held.
    std::int16_t buttons = 0;
    // Bit set of the modifier keys held.
    std::int16_t modifiers = 0;
    // Position in twips, origin at the top-left of the box's drawing area.
    float x = 0;
    float y = 0;
};

}  // namespace vorin
