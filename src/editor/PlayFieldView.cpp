#include "editor/PlayFieldView.h"

#include <QScrollBar>
#include <QTimer>

#include "model/Dimensions.h"
#include "model/PlayFieldRules.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

// Where the picture of a view cell starts, in the twips the layout gives.
int PictureTwips(int viewIndex) {
    return kCellPitchTwips * viewIndex + kCellOriginTwips;
}

}  // namespace

PlayFieldView::PlayFieldView(PictureBox& box, const QScrollBar& rows, const QScrollBar& cols,
                             QTimer& outlineTimer)
    : box_(box), rows_(rows), cols_(cols), outlineTimer_(outlineTimer) {}

ScrollOffset PlayFieldView::scroll() const {
    return ScrollOffset{static_cast<std::int16_t>(rows_.value()),
                        static_cast<std::int16_t>(cols_.value())};
}

FieldPointer PlayFieldView::PointerAt(const PointerTwips& pointer) {
    return FieldPointerAt(pointer);
}

void PlayFieldView::show(const FieldEdit& edit, const Graphics& graphics) {
    for (const CellPicture& p : edit.pictures)
        box_.paintPicture(PictureFor(graphics, p.picture, p.set), PictureTwips(p.cell.col),
                          PictureTwips(p.cell.row));
    if (edit.outlineTimer == OutlineTimer::Start) outlineTimer_.start();
    if (edit.outlineTimer == OutlineTimer::Stop) outlineTimer_.stop();
}

void PlayFieldView::drawOutline(const SelectionOutline& outline) {
    box_.drawBox(outline.from.x, outline.from.y, outline.to.x, outline.to.y);
}

}  // namespace vorin
