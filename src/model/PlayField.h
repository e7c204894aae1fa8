#pragma once
// What the play-field handlers need of the window: the scroll values, painting
// a picture, drawing the selection outline and switching Timer1. The window
// implements it; tests use a fake.

#include <cstdint>

namespace vorin {

class PlayField {
  public:
    virtual ~PlayField() = default;
    // First visible level row (VScroll1) and column (HScroll1).
    virtual std::int16_t ScrollRow() const = 0;
    virtual std::int16_t ScrollCol() const = 0;
    // Paints Pictures(picture, set) as a plain copy with its top-left corner at
    // (x, y) twips. A value without a picture shows the "unknown" marker.
    virtual void PaintPicture(int picture, int set, int x, int y) = 0;
    // The outline of the rectangle with the two corners, in twips, with the play field's pen.
    virtual void DrawBox(int x1, int y1, int x2, int y2) = 0;
    virtual void SetTimer1(bool enabled) = 0;
};

}  // namespace vorin
