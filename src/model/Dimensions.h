#pragma once
// Sizes and geometry of the level model and the view. Every constant of the
// format and the view lives here once.

#include <array>
#include <cstdint>

namespace vorin {

inline constexpr int kMaxIndex = 1000;           // highest row or column index of a layer
inline constexpr int kLayerDim = kMaxIndex + 1;  // 1001 cells per dimension
inline constexpr int kBrushMaxOffset = 50;       // brush offsets 0..50
inline constexpr int kBrushDim = kBrushMaxOffset + 1;

inline constexpr int kViewRows = 24;
inline constexpr int kViewCols = 32;
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kCellPitchTwips = 255;  // 17 pixels: a 16-pixel picture and a grid line
inline constexpr int kCellOriginTwips = 50;  // picture of view cell 0 starts here
inline constexpr int kGridOffsetTwips = 35;  // grid line k lies at 255*k + 35

inline constexpr int kSpriteSize = 16;    // pixels per side
inline constexpr int kMaxSprites = 101;   // sprites 0..100 of one set
inline constexpr int kMaxPictures = 101;  // pictures 0..100 of one set
inline constexpr int kTileSetSlots = 10;  // tile sets 0..9
inline constexpr int kPieceSet = 10;      // picture set of the background pieces
inline constexpr int kPictureSets = 11;   // sets 0..10
inline constexpr int kPieceCount = 62;
// Background code 0 is the empty code: nothing over the tiles, piece 0 when the pieces show
// alone. The middle button stores code 1. Pieces 0 and 1 therefore stand for "nothing here".
inline constexpr std::uint8_t kEmptyPieceCode = 0;
inline constexpr std::uint8_t kResetPieceCode = 1;
inline constexpr int kMaxTilesPerSet = 100;

inline constexpr int kOutlineIntervalMs = 100;  // selection outline
inline constexpr int kRedrawIntervalMs = 400;   // level redraw

// The brush, indexed [row offset][column offset]; -1 (any negative value) is empty.
using BrushGrid = std::array<std::array<std::int16_t, kBrushDim>, kBrushDim>;
// Plane words of a set of sprites, indexed [sprite][pixel row].
using SpritePlanes = std::array<std::array<std::int16_t, kSpriteSize>, kMaxSprites>;
// Number of sprites of each set as imported: 0..9 tile sets, 10 the pieces.
using TileCounts = std::array<std::uint8_t, kPictureSets>;
// Colour index of each pixel, indexed [pixel row][bit][sprite]; bit 15 is the leftmost pixel.
using PixelBufferGrid =
    std::array<std::array<std::array<std::uint8_t, kMaxSprites>, kSpriteSize>, kSpriteSize>;

}  // namespace vorin
