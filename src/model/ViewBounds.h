#pragma once
// Which cells of the view the level reaches: the bounds every play-field rule
// and tool edits within.

#include <cstdint>

#include "model/Level.h"

namespace vorin {

std::int16_t LastViewRow(const Level& level);  // min(lastRow, 23)
std::int16_t LastViewCol(const Level& level);  // min(lastCol, 31)
bool IsEditable(const Level& level, int viewRow, int viewCol);

}  // namespace vorin
