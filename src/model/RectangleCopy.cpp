#include "model/RectangleCopy.h"

#include <algorithm>

#include "model/CellActions.h"
#include "model/PointerButtons.h"
#include "model/ViewBounds.h"

namespace vorin {

FieldEdit StartSelection(EditingTools& tools, ViewCell corner) {
    tools.selecting = true;
    tools.selectionStart = tools.selectionEnd = corner;
    ClearBrush(tools.brush);
    FieldEdit edit;
    edit.outlineTimer = OutlineTimer::Start;
    edit.outlineCorners = OutlineCorners::Both;
    return edit;
}

FieldEdit UpdateSelection(EditingTools& tools, ViewCell corner) {
    tools.selectionEnd = corner;
    FieldEdit edit;
    edit.outlineCorners = OutlineCorners::End;
    return edit;
}

void CopySelectionIntoBrush(const Level& level, EditingTools& tools, ScrollOffset scroll) {
    const ViewCell& start = tools.selectionStart;
    const ViewCell& end = tools.selectionEnd;
    const int firstCol = std::min(start.col, end.col);
    const int lastCol = std::max(start.col, end.col);
    const int firstRow = std::min(start.row, end.row);
    const int lastRow = std::max(start.row, end.row);
    // Only editable cells are copied, and only those whose offset the brush
    // holds: a rectangle begun far above or left of the view loses the rest.
    const int rowEnd =
        std::min({lastRow, static_cast<int>(LastViewRow(level)), firstRow + kBrushMaxOffset});
    const int colEnd =
        std::min({lastCol, static_cast<int>(LastViewCol(level)), firstCol + kBrushMaxOffset});
    for (int r = std::max(firstRow, 0); r <= rowEnd; ++r) {
        for (int c = std::max(firstCol, 0); c <= colEnd; ++c) {
            if (const auto cell = LevelCellAt(scroll, ViewCell{r, c}))
                tools.brush[r - firstRow][c - firstCol] = level.foreground[cell->row][cell->col];
        }
    }
}

FieldEdit ReleaseOnPlayField(const Level& level, EditingTools& tools, ScrollOffset scroll,
                             const FieldPointer& pointer) {
    if (pointer.modifiers == kCtrlKey) CopySelectionIntoBrush(level, tools, scroll);
    tools.selecting = false;
    FieldEdit edit;
    edit.outlineTimer = OutlineTimer::Stop;
    return edit;
}

}  // namespace vorin
