#include "editor/PlayFieldView.h"

#include <QScrollBar>
#include <QTimer>
#include <limits>

#include "model/Dimensions.h"
#include "model/Numbers.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

// The coordinates for which the 16-bit cell arithmetic holds: n stays within
// -128..128, so 255 * n fits 16 bits. Only drags far outside the play field
// report positions beyond; they clamp to cells -130 and 127, which no brush
// offset (0..50) brings into the view.
constexpr float kMinCellTwips = -33022.0f;
constexpr float kMaxCellTwips = 32512.0f;

// Where the picture of a view cell starts, in the twips the layout gives.
int PictureTwips(int viewIndex) {
    return kCellPitchTwips * viewIndex + kCellOriginTwips;
}

TwipCorner CornerAt(const PointerTwips& pointer) {
    return TwipCorner{CornerFromTwips(pointer.x), CornerFromTwips(pointer.y)};
}

}  // namespace

std::int16_t CellFromTwips(float v) {
    if (!(v >= kMinCellTwips))  // NaN too: no real event carries one
        v = kMinCellTwips;
    else if (v > kMaxCellTwips)
        v = kMaxCellTwips;
    const double twips = v;
    auto n = static_cast<std::int16_t>(RoundHalfEven(twips / kCellPitchTwips + 1));
    const auto pitchTimesN = static_cast<std::int16_t>(kCellPitchTwips * n);
    // The rounding may land one cell too far right; this takes it back, so the
    // result is ceil(v / 255) - 1 whichever way the half went.
    if (pitchTimesN - twips >= kCellPitchTwips) --n;
    return static_cast<std::int16_t>(n - 1);
}

std::int16_t CornerFromTwips(float v) {
    constexpr auto kLow = std::numeric_limits<std::int16_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int16_t>::max();
    const double rounded = RoundHalfEven(v);
    if (!(rounded >= kLow)) return kLow;  // NaN too: no real event carries one
    if (rounded > kHigh) return kHigh;
    return static_cast<std::int16_t>(rounded);
}

SelectionOutline FollowPointer(SelectionOutline outline, const FieldEdit& edit,
                               const PointerTwips& pointer) {
    if (edit.outlineCorners == OutlineCorners::Both) outline.from = outline.to = CornerAt(pointer);
    if (edit.outlineCorners == OutlineCorners::End) outline.to = CornerAt(pointer);
    return outline;
}

PlayFieldView::PlayFieldView(PictureBox& box, const QScrollBar& rows, const QScrollBar& cols,
                             QTimer& outlineTimer)
    : box_(box), rows_(rows), cols_(cols), outlineTimer_(outlineTimer) {}

ScrollOffset PlayFieldView::scroll() const {
    return ScrollOffset{static_cast<std::int16_t>(rows_.value()),
                        static_cast<std::int16_t>(cols_.value())};
}

FieldPointer PlayFieldView::PointerAt(const PointerTwips& pointer) {
    // The corner's cell comes from the whole twip the outline keeps, so the
    // copy takes exactly the cells of the rectangle the outline shows.
    const TwipCorner corner = CornerAt(pointer);
    return FieldPointer{pointer.buttons, pointer.modifiers,
                        ViewCell{CellFromTwips(pointer.y), CellFromTwips(pointer.x)},
                        ViewCell{CellFromTwips(corner.y), CellFromTwips(corner.x)}};
}

void PlayFieldView::show(const FieldEdit& edit, const Graphics& graphics,
                         const PointerTwips& pointer) {
    for (const CellPicture& p : edit.pictures)
        box_.paintPicture(PictureFor(graphics, p.picture, p.set), PictureTwips(p.cell.col),
                          PictureTwips(p.cell.row));
    outline_ = FollowPointer(outline_, edit, pointer);
    if (edit.outlineTimer == OutlineTimer::Start) outlineTimer_.start();
    if (edit.outlineTimer == OutlineTimer::Stop) outlineTimer_.stop();
}

void PlayFieldView::drawOutline() {
    box_.drawBox(outline_.from.x, outline_.from.y, outline_.to.x, outline_.to.y);
}

}  // namespace vorin
