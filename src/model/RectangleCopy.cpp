#include "model/RectangleCopy.h"

#include <algorithm>
#include <limits>

#include "model/CellActions.h"
#include "model/Numbers.h"
#include "model/PlayFieldRules.h"
#include "model/PointerTwips.h"

namespace vorin {

std::int16_t CornerFromTwips(float v) {
    constexpr auto kLow = std::numeric_limits<std::int16_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int16_t>::max();
    const double rounded = RoundHalfEven(v);
    if (!(rounded >= kLow)) return kLow;  // NaN too: no real event carries one
    if (rounded > kHigh) return kHigh;
    return static_cast<std::int16_t>(rounded);
}

FieldEdit StartSelection(EditingTools& tools, TwipCorner corner) {
    tools.selecting = true;
    tools.selStartX = tools.selEndX = corner.x;
    tools.selStartY = tools.selEndY = corner.y;
    ClearBrush(tools.brush);
    FieldEdit edit;
    edit.outlineTimer = OutlineTimer::Start;
    return edit;
}

void UpdateSelection(EditingTools& tools, TwipCorner corner) {
    tools.selEndX = corner.x;
    tools.selEndY = corner.y;
}

void CopySelectionIntoBrush(const Level& level, EditingTools& tools, ScrollOffset scroll) {
    const int firstCol = CellFromTwips(std::min(tools.selStartX, tools.selEndX));
    const int lastCol = CellFromTwips(std::max(tools.selStartX, tools.selEndX));
    const int firstRow = CellFromTwips(std::min(tools.selStartY, tools.selEndY));
    const int lastRow = CellFromTwips(std::max(tools.selStartY, tools.selEndY));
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

SelectionOutline SelectionOutlineOf(const EditingTools& tools) {
    return SelectionOutline{{tools.selStartX, tools.selStartY}, {tools.selEndX, tools.selEndY}};
}

}  // namespace vorin
