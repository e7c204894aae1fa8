#pragma once
// The editing fixture driven by pointer events in twips, turned into cells
// and outline corners as the play-field view turns them.

#include "EditingFixture.h"
#include "editor/PlayFieldView.h"

namespace vorin::testing {

// Twips of a point well inside view column (or row) k: 255k < v <= 255k + 255.
inline float Inside(int k) {
    return 255.0f * k + 100.0f;
}

class PointerTest : public EditingTest {
  protected:
    using EditingTest::Move;
    using EditingTest::Press;
    using EditingTest::Release;

    void Press(std::int16_t button, std::int16_t shift, float x, float y) {
        const PointerTwips p{button, shift, x, y};
        take(PressOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(p)), p);
    }
    void Move(std::int16_t buttons, std::int16_t shift, float x, float y) {
        const PointerTwips p{buttons, shift, x, y};
        take(MoveOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(p)), p);
    }
    void Release(std::int16_t button, std::int16_t shift, float x, float y) {
        const PointerTwips p{button, shift, x, y};
        take(ReleaseOnPlayField(*st, *st, field.scroll(), PlayFieldView::PointerAt(p)), p);
    }
    // Records the edit, and the outline follows the pointer as the view's does.
    void take(const FieldEdit& edit, const PointerTwips& pointer) {
        field.take(edit);
        outline = FollowPointer(outline, edit, pointer);
    }
    // What a Timer1 tick draws.
    void tick() {
        field.boxes.push_back({outline.from.x, outline.from.y, outline.to.x, outline.to.y});
    }

    SelectionOutline outline;
};

}  // namespace vorin::testing
