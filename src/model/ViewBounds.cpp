#include "model/ViewBounds.h"

#include <algorithm>

namespace vorin {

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

}  // namespace vorin
