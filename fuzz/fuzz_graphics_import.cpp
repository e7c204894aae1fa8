// Any bytes given to the graphics import give tile sets the editor can hold.
#include <cstdint>

#include "formats/pictures/GraphicsFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto graphics = vorin::ParseMainGraphics({data, size});
    if (graphics.sets.size() > static_cast<std::size_t>(vorin::kTileSetSlots)) __builtin_trap();
    for (const auto& set : graphics.sets)
        if (set.count < 1 || set.count > vorin::kMaxTilesPerSet) __builtin_trap();
    // The editor's trace has a word exactly when a sprite was read.
    if (graphics.lastWordRead.has_value() == graphics.sets.empty()) __builtin_trap();
    const auto pieces = vorin::ParsePieces({data, size});
    if (pieces.truncated != (size < 62u * 64u)) __builtin_trap();
    return 0;
}
