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

void StartSelection(EditorState& st, PlayField& field, float x, float y) {
    st.Selecting = 1;
    st.SelStartX = st.SelEndX = CornerFromTwips(x);
    st.SelStartY = st.SelEndY = CornerFromTwips(y);
    ClearBrush(st.Brush);
    field.SetTimer1(true);
}

void UpdateSelection(EditorState& st, float x, float y) {
    st.SelEndX = CornerFromTwips(x);
    st.SelEndY = CornerFromTwips(y);
}

void CopySelectionIntoBrush(EditorState& st, const PlayField& field) {
    const int firstCol = CellFromTwips(std::min(st.SelStartX, st.SelEndX));
    const int lastCol = CellFromTwips(std::max(st.SelStartX, st.SelEndX));
    const int firstRow = CellFromTwips(std::min(st.SelStartY, st.SelEndY));
    const int lastRow = CellFromTwips(std::max(st.SelStartY, st.SelEndY));
    // Only editable cells are copied, and only those whose offset the brush
    // holds: a rectangle begun far above or left of the view loses the rest.
    const int rowEnd =
        std::min({lastRow, static_cast<int>(LastViewRow(st)), firstRow + kBrushMaxOffset});
    const int colEnd =
        std::min({lastCol, static_cast<int>(LastViewCol(st)), firstCol + kBrushMaxOffset});
    for (int r = std::max(firstRow, 0); r <= rowEnd; ++r) {
        for (int c = std::max(firstCol, 0); c <= colEnd; ++c) {
            if (const auto cell = LevelCellAt(field, r, c))
                st.Brush[r - firstRow][c - firstCol] = st.ForegroundMap[cell->row][cell->col];
        }
    }
}

void Spielfeld_MouseUp(EditorState& st, PlayField& field, const MouseArgs& e) {
    if (e.Shift == kCtrlKey) CopySelectionIntoBrush(st, field);
    st.Selecting = 0;
    field.SetTimer1(false);
}

void Timer1_Timer(const EditorState& st, PlayField& field) {
    field.DrawBox(st.SelStartX, st.SelStartY, st.SelEndX, st.SelEndY);
}

}  // namespace vorin::editing
