#include "model/PlayFieldRules.h"

#include <algorithm>

#include "model/CellActions.h"
#include "model/Numbers.h"
#include "model/RectangleCopy.h"

namespace vorin {

namespace {

// The coordinates for which the 16-bit cell arithmetic holds: n stays within
// -128..128, so 255 * n fits 16 bits. Only drags far outside the play field
// report positions beyond; they clamp to cells -130 and 127, which no brush
// offset (0..50) brings into the view.
constexpr float kMinCellTwips = -33022.0f;
constexpr float kMaxCellTwips = 32512.0f;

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

std::int16_t LastViewRow(const Level& level) {
    return std::min<std::int16_t>(level.lastRow, kViewRows - 1);
}

std::int16_t LastViewCol(const Level& level) {
    return std::min<std::int16_t>(level.lastCol, kViewCols - 1);
}

bool IsEditable(const Level& level, int viewRow, int viewCol) {
    return viewRow >= 0 && viewRow <= LastViewRow(level) && viewCol >= 0 &&
           viewCol <= LastViewCol(level);
}

FieldPointer FieldPointerAt(const PointerTwips& pointer) {
    return FieldPointer{pointer.buttons, pointer.modifiers,
                        ViewCell{CellFromTwips(pointer.y), CellFromTwips(pointer.x)},
                        TwipCorner{CornerFromTwips(pointer.x), CornerFromTwips(pointer.y)}};
}

FieldEdit PressOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                           const FieldPointer& pointer) {
    const ViewCell at = pointer.cell;
    // Ctrl alone diverts the left and right buttons to the rectangle copy.
    if ((pointer.buttons == kButtonLeft || pointer.buttons == kButtonRight) &&
        pointer.modifiers == kCtrlKey)
        return StartSelection(tools, pointer.corner);
    if (pointer.buttons == kButtonLeft) return StampBrush(level, tools, scroll, at);
    if (pointer.buttons == kButtonRight) return PlacePiece(level, tools, scroll, at);
    if (pointer.buttons == kButtonMiddle) return ResetCell(level, scroll, at);
    return {};
}

FieldEdit MoveOnPlayField(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer) {
    if (pointer.modifiers == kCtrlKey && tools.selecting) {
        UpdateSelection(tools, pointer.corner);
        return {};
    }
    const ViewCell at = pointer.cell;
    FieldEdit edit = PreviewBrush(level, tools, at);
    // Whole-set tests: with two buttons held a move only previews.
    if (pointer.buttons == kButtonLeft) edit += StampBrush(level, tools, scroll, at);
    if (pointer.buttons == kButtonRight) edit += PlacePiece(level, tools, scroll, at);
    if (pointer.buttons == kButtonMiddle) edit += ResetCell(level, scroll, at);
    return edit;
}

}  // namespace vorin
