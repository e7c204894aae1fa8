#pragma once
// Everything the window holds: the level, the editing tools, the graphics, and
// the data length of the last save. Each part is its own record, and the code
// below the window takes only the parts it uses.

#include <cstdint>

#include "model/EditingTools.h"
#include "model/Level.h"
#include "render/Graphics.h"

namespace vorin {

struct EditorState : Level, EditingTools, Graphics {
    // Byte count of the level data of the last save.
    std::int16_t encodedLength = 0;

    Level& level() { return *this; }
    const Level& level() const { return *this; }
    EditingTools& tools() { return *this; }
    const EditingTools& tools() const { return *this; }
    Graphics& graphics() { return *this; }
    const Graphics& graphics() const { return *this; }
};

}  // namespace vorin
