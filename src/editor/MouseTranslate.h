#pragma once
// Turns Qt's mouse events into the buttons, modifier keys and twips of the handlers.

#include <QMouseEvent>

#include "editor/PointerTwips.h"

namespace vorin {

// Bit set of the buttons (1 left, 2 right, 4 middle).
std::int16_t ButtonBits(Qt::MouseButtons buttons);
// Bit set of the modifier keys (1 Shift, 2 Ctrl, 4 Alt).
std::int16_t ShiftBits(Qt::KeyboardModifiers modifiers);

// Press and release carry the one button concerned.
PointerTwips TranslateButtonEvent(const QMouseEvent& event);
// A move carries the buttons held.
PointerTwips TranslateMoveEvent(const QMouseEvent& event);

}  // namespace vorin
