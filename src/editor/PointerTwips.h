#pragma once
// A pointer event as a picture box reports it: the buttons, the modifier keys
// and the position in twips (15 a pixel). Twips stop at the editor: the views
// turn them into cells with the layout's own hit rules before any rule sees them.

#include <cstdint>

namespace vorin {

struct PointerTwips {
    // Press and release: the one button concerned. Move: the bit set of buttons held.
    std::int16_t buttons = 0;
    // Bit set of the modifier keys held (model/PointerButtons.h).
    std::int16_t modifiers = 0;
    // Position in twips, origin at the top-left of the box's drawing area.
    float x = 0;
    float y = 0;
};

}  // namespace vorin
