#pragma once
// The play field as the window shows it: the picture box, the two scroll bars
// whose values are the level cell in its top-left corner, and Timer1, which
// outlines a running selection. It turns the box's pointer events into cells
// for the rules and shows what the rules changed.

#include "editor/PictureBox.h"
#include "model/FieldEdit.h"
#include "model/PointerTwips.h"
#include "render/Graphics.h"

class QScrollBar;
class QTimer;

namespace vorin {

class PlayFieldView {
  public:
    PlayFieldView(PictureBox& box, const QScrollBar& rows, const QScrollBar& cols,
                  QTimer& outlineTimer);

    // The scroll bars' values as they stand now.
    ScrollOffset scroll() const;
    // The view cell and selection corner under a pointer event of the box.
    static FieldPointer PointerAt(const PointerTwips& pointer);

    // Paints the edit's pictures with the graphics and starts or stops Timer1.
    void show(const FieldEdit& edit, const Graphics& graphics);
    // The selection outline, with the play field's own pen.
    void drawOutline(const SelectionOutline& outline);

  private:
    PictureBox& box_;
    const QScrollBar& rows_;
    const QScrollBar& cols_;
    QTimer& outlineTimer_;
};

}  // namespace vorin
