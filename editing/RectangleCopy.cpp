#include "editing/RectangleCopy.h"

#include <algorithm>
#include <limits>

#include "core/platform/Numbers.h"
#include "editing/CellActions.h"
#include "editing/EditorMouse.h"

namespace vorin::editing {

std::int16_t CornerFromTwips(float v) {
    constexpr auto kLow = std::numeric_limits<std::int16_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int16_t>::max();
    const double rounded = platform::RoundHalfEven(v);
    if (!(rounded >= kLow)) return kLow;  // NaN too: no real event carries one
    if (rounded > kHigh) return kHigh;
    return static_cast<std::int16_t>(rounded);
}

void StartSelection(EditingTools& tools, PlayField& field, float x, float y) {
    tools.Selecting = 1;
    tools.SelStartX = tools.SelEndX = CornerFromTwips(x);
    tools.SelStartY = tools.SelEndY = CornerFromTwips(y);
    ClearBrush(tools.Brush);
    field.SetTimer1(true);
}

void UpdateSelection(EditingTools& tools, float x, float y) {
    tools.SelEndX = CornerFromTwips(x);
    tools.SelEndY = CornerFromTwips(y);
}

void CopySelectionIntoBrush(const Level& level, EditingTools& tools, const PlayField& field) {
    const int firstCol = CellFromTwips(std::min(tools.SelStartX, tools.SelEndX));
    const int lastCol = CellFromTwips(std::max(tools.SelStartX, tools.SelEndX));
    const int firstRow = CellFromTwips(std::min(tools.SelStartY, tools.SelEndY));
    const int lastRow = CellFromTwips(std::max(tools.SelStartY, tools.SelEndY));
    // Only editable cells are copied, and only those whose offset the brush
    // holds: a rectangle begun far above or left of the view loses the rest.
    const int rowEnd =
        std::min({lastRow, static_cast<int>(LastViewRow(level)), firstRow + kBrushMaxOffset});
    const int colEnd =
        std::min({lastCol, static_cast<int>(LastViewCol(level)), firstCol + kBrushMaxOffset});
    for (int r = std::max(firstRow, 0); r <= rowEnd; ++r) {
        for (int c = std::max(firstCol, 0); c <= colEnd; ++c) {
            if (const auto cell = LevelCellAt(field, r, c))
                tools.Brush[r - firstRow][c - firstCol] = level.ForegroundMap[cell->row][cell->col];
        }
    }
}

void Spielfeld_MouseUp(const Level& level, EditingTools& tools, PlayField& field,
                       const MouseArgs& e) {
    if (e.Shift == kCtrlKey) CopySelectionIntoBrush(level, tools, field);
    tools.Selecting = 0;
    field.SetTimer1(false);
}

void Timer1_Timer(const EditingTools& tools, PlayField& field) {
    field.DrawBox(tools.SelStartX, tools.SelStartY, tools.SelEndX, tools.SelEndY);
}

}  // namespace vorin::editing
