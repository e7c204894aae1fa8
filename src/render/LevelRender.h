#pragma once
// The whole level as one picture, painted as the editor paints its view, one
// band of cell rows at a time: memory stays at one band whatever the level's size.

#include <QRgb>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/Level.h"
#include "render/Graphics.h"

namespace vorin {

// Which layers are drawn, as the editor's two check boxes choose them.
enum class RenderLayers {
    Both,        // the foreground, then the pieces ANDed over it
    Foreground,  // the background box cleared
    Background,  // the foreground box cleared: every piece, code 0 too
};

struct RenderOptions {
    RenderLayers layers = RenderLayers::Both;
    int scale = 1;      // every pixel drawn scale x scale times
    bool grid = false;  // the editor's look: a black line between cells, pictures inside
};

struct RenderSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The size of the picture in pixels.
RenderSize RenderedSize(const Level& level, const RenderOptions& options);

// Every colour the picture can hold, whatever its cells: those of the pictures
// the layers can show, the ANDs of tile and piece colours, the grid's black.
// Nothing when they are more than 256, too many for a palette.
std::optional<std::vector<QRgb>> RenderColours(const Graphics& gfx, std::uint8_t tileSet,
                                               const RenderOptions& options);

// Hands every pixel row of the picture, top to bottom and before scaling, to
// rowOut (RenderedSize / scale pixels), and the number of cell rows painted so
// far to progress. Stops and returns false as soon as rowOut does.
bool RenderLevelRows(const Level& level, const Graphics& gfx, const RenderOptions& options,
                     const std::function<bool(const QRgb* pixels)>& rowOut,
                     const std::function<void(int cellRowsDone)>& progress);

// True when every picture the layers can show is a 16 x 16 sprite, so that each
// cell is one block of indices.
bool DrawnFromSprites(const Graphics& gfx, std::uint8_t tileSet, const RenderOptions& options);

// Why the rows of indices ended.
enum class IndexRowsEnd {
    Done,
    Stopped,         // rowOut returned false
    OutsidePalette,  // a pixel's colour is not in the palette
};

// Hands every pixel row of the picture, top to bottom and already scaled (RenderedSize's
// rows, each width bytes), to rowOut as indices into colours, which must be RenderColours'
// for the same options; the pictures must be sprites (DrawnFromSprites). The pixels are
// those of RenderLevelRows, each cell drawn from a block of indices made once for its
// (tile, piece) pair.
IndexRowsEnd RenderLevelIndexRows(const Level& level, const Graphics& gfx,
                                  const RenderOptions& options, std::span<const QRgb> colours,
                                  const std::function<bool(const std::uint8_t* indices)>& rowOut,
                                  const std::function<void(int cellRowsDone)>& progress);

}  // namespace vorin
