#pragma once
// The play field as the window shows it: the picture box, the two scroll bars
// whose values are the level cell in its top-left corner, and Timer1, which
// outlines a running selection. It turns the box's pointer events into cells
// for the rules, shows what the rules changed, and keeps the outline's corners
// in the twips the pointer reports.

#include <cstdint>

#include "editor/PictureBox.h"
#include "editor/PointerTwips.h"
#include "model/FieldEdit.h"
#include "render/Graphics.h"

class QScrollBar;
class QTimer;

namespace vorin {

// View cell of a play-field coordinate in twips: ceil(v / 255) - 1, worked
// out in 16-bit arithmetic. Coordinates beyond the 16-bit range are clamped.
std::int16_t CellFromTwips(float v);
// A pointer coordinate as a 16-bit corner value: rounded half to even, and
// saturated to -32768..32767 for positions of drags far outside the play field.
std::int16_t CornerFromTwips(float v);

// A selection corner in whole twips.
struct TwipCorner {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const TwipCorner&, const TwipCorner&) = default;
};

// The outline Timer1 draws: the rectangle with these corners, in twips.
struct SelectionOutline {
    TwipCorner from;
    TwipCorner to;
    friend bool operator==(const SelectionOutline&, const SelectionOutline&) = default;
};

// The outline after an edit: the corners the rules moved go to the pointer.
SelectionOutline FollowPointer(SelectionOutline outline, const FieldEdit& edit,
                               const PointerTwips& pointer);

class PlayFieldView {
  public:
    PlayFieldView(PictureBox& box, const QScrollBar& rows, const QScrollBar& cols,
                  QTimer& outlineTimer);

    // The scroll bars' values as they stand now.
    ScrollOffset scroll() const;
    // The view cell and selection corner cell under a pointer event of the box.
    static FieldPointer PointerAt(const PointerTwips& pointer);

    // Paints the edit's pictures with the graphics, moves the outline's corners
    // to the pointer of the event as the edit says, and starts or stops Timer1.
    void show(const FieldEdit& edit, const Graphics& graphics, const PointerTwips& pointer);
    // The selection outline, with the play field's own pen.
    void drawOutline();

  private:
    PictureBox& box_;
    const QScrollBar& rows_;
    const QScrollBar& cols_;
    QTimer& outlineTimer_;
    // Both corners start at 0 and are never reset: Timer1 runs only once a
    // selection has set them.
    SelectionOutline outline_;
};

}  // namespace vorin
