#include "model/RectangleCopy.h"

#include <algorithm>
#include <limits>

#include "model/CellActions.h"
#include "model/Numbers.h"
#include "model/PlayFieldRules.h"

namespace vorin {

std::int16_t CornerFromTwips(float v) {
    constexpr auto kLow = std::numeric_limits<std::int16_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int16_t>::max();
    const double rounded = RoundHalfEven(v);
    if (!(rounded >= kLow)) return kLow;  // NaN too: no real event carries one
    if (rounded > kHigh) return kHigh;
    return static_cast<std::int16_t>(rounded);
}

void StartSelection(EditingTools& tools, PlayField& field, float x, float y) {
    tools.selecting = 1;
    tools.selStartX = tools.selEndX = CornerFromTwips(x);
    tools.selStartY = tools.selEndY = CornerFromTwips(y);
    ClearBrush(tools.brush);
    field.SetTimer1(true);
}

void UpdateSelection(EditingTools& tools, float x, float y) {
    tools.selEndX = CornerFromTwips(x);
    tools.selEndY = CornerFromTwips(y);
}

void CopySelectionIntoBrush(const Level& level, EditingTools& tools, const PlayField& field) {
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
            if (const auto cell = LevelCellAt(field, r, c))
                tools.brush[r - firstRow][c - firstCol] = level.foreground[cell->row][cell->col];
        }
    }
}

void ReleaseOnPlayField(const Level& level, EditingTools& tools, PlayField& field,
                        const MouseArgs& e) {
    if (e.Shift == kCtrlKey) CopySelectionIntoBrush(level, tools, field);
    tools.selecting = 0;
    field.SetTimer1(false);
}

void DrawSelectionOutline(const EditingTools& tools, PlayField& field) {
    field.DrawBox(tools.selStartX, tools.selStartY, tools.selEndX, tools.selEndY);
}

}  // namespace vorin
