#include "editor/MouseTranslate.h"

#include "model/Dimensions.h"
#include "model/PointerButtons.h"

namespace vorin {

std::int16_t ButtonBits(Qt::MouseButtons buttons) {
    std::int16_t bits = 0;
    if (buttons & Qt::LeftButton) bits |= kButtonLeft;
    if (buttons & Qt::RightButton) bits |= kButtonRight;
    if (buttons & Qt::MiddleButton) bits |= kButtonMiddle;
    return bits;
}

std::int16_t ShiftBits(Qt::KeyboardModifiers modifiers) {
    std::int16_t bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= kShiftKey;
    if (modifiers & Qt::ControlModifier) bits |= kCtrlKey;
    if (modifiers & Qt::AltModifier) bits |= kAltKey;
    return bits;
}

static PointerTwips Translate(const QMouseEvent& event, std::int16_t button) {
    const QPointF pos = event.position();
    return PointerTwips{button, ShiftBits(event.modifiers()),
                        static_cast<float>(pos.x() * kTwipsPerPixel),
                        static_cast<float>(pos.y() * kTwipsPerPixel)};
}

PointerTwips TranslateButtonEvent(const QMouseEvent& event) {
    return Translate(event, ButtonBits(event.button()));
}

PointerTwips TranslateMoveEvent(const QMouseEvent& event) {
    return Translate(event, ButtonBits(event.buttons()));
}

}  // namespace vorin
