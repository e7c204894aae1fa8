#pragma once
// The one record that holds all state of the editor. It belongs to the window
// and lives as long as it. It is large (two 1001 x 1001 layers): allocate it
// on the heap.

#include <QImage>
#include <array>
#include <cstdint>

#include "core/LevelModel.h"

namespace vorin {

struct EditorState {
    // Level model.
    Layer ForegroundMap{};     // tile number of each cell
    Layer BackgroundMap{};     // piece code of each cell; code v shows piece picture v + 1
    std::int16_t LastRow = 0;  // index of the last row, not a count
    std::int16_t LastCol = 0;  // index of the last column
    std::uint8_t CurrentTileSet = 0;
    // Values of a loaded level file that the editor keeps and writes back unread.
    std::uint8_t HeaderByte1 = 0;
    std::uint8_t HeaderByte2 = 0;
    std::uint8_t HeaderByte3 = 0;
    std::array<std::int16_t, 2> HeaderWords{};

    // Editing tools.
    BrushGrid Brush{};
    std::int16_t SelectedTile = 0;
    std::int16_t SelectedPiece = 0;
    std::int16_t Selecting = 0;
    std::int16_t SelStartX = 0;
    std::int16_t SelStartY = 0;
    std::int16_t SelEndX = 0;
    std::int16_t SelEndY = 0;

    // Graphics, filled once by the import at start-up.
    SpritePlanes TilePlaneA{};
    SpritePlanes TilePlaneB{};
    SpritePlanes PiecePlaneA{};
    SpritePlanes PiecePlaneB{};
    PixelBufferGrid PixelBuffer{};
    // Pictures[picture][set]: sets 0..9 tiles, set 10 pieces; a null image was never loaded.
    std::array<std::array<QImage, kPictureSets>, kMaxPictures> Pictures{};
    std::array<std::uint8_t, kPictureSets> TileCount{};

    // Level saving: byte count of the level data during a save.
    std::int16_t EncodedLength = 0;
};

// Fills every brush position with -1.
inline void ClearBrush(BrushGrid& brush) {
    for (auto& row : brush) row.fill(-1);
}

}  // namespace vorin
