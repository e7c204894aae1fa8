#pragma once
// Drawing the visible 32 x 24 cells of both layers into the play field.

#include <cstdint>

#include "core/EditorState.h"
#include "core/platform/PictureBox.h"

namespace vorin::graphics {

void Draw_Foreground(const EditorState& st, platform::PictureBox& field, std::uint8_t set,
                     std::int16_t startRow, std::int16_t startCol);
// Lays the pieces of cells with a code other than 0 over what is shown, by AND.
void Draw_Background(const EditorState& st, platform::PictureBox& field, std::int16_t startRow,
                     std::int16_t startCol);
// Paints the pieces of every cell, code 0 included, as a plain copy.
void Draw_Background2(const EditorState& st, platform::PictureBox& field, std::int16_t startRow,
                      std::int16_t startCol);

}  // namespace vorin::graphics
