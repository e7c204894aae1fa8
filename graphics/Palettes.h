#pragma once
// The tile palette and the piece palette: painting them and picking from them.

#include <cstdint>

#include "core/EditorState.h"
#include "core/platform/MouseArgs.h"
#include "core/platform/PictureBox.h"

namespace vorin::graphics {

void draw_TilePalette(const EditorState& st, platform::PictureBox& tiles, std::uint8_t set);
void draw_ObjectPalette(const EditorState& st, platform::PictureBox& objects, std::uint8_t set);
void tiles_MouseDown(EditorState& st, const MouseArgs& e);
void objects_MouseDown(EditorState& st, const MouseArgs& e);

}  // namespace vorin::graphics
