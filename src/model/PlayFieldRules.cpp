#include "model/PlayFieldRules.h"

#include "model/CellActions.h"
#include "model/RectangleCopy.h"

namespace vorin {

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
    if (pointer.modifiers == kCtrlKey && tools.selecting)
        return UpdateSelection(tools, pointer.corner);
    const ViewCell at = pointer.cell;
    FieldEdit edit = PreviewBrush(level, tools, at);
    // Whole-set tests: with two buttons held a move only previews.
    if (pointer.buttons == kButtonLeft) edit += StampBrush(level, tools, scroll, at);
    if (pointer.buttons == kButtonRight) edit += PlacePiece(level, tools, scroll, at);
    if (pointer.buttons == kButtonMiddle) edit += ResetCell(level, scroll, at);
    return edit;
}

}  // namespace vorin
