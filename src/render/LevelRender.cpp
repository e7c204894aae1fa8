#include "render/LevelRender.h"

#include <QImage>
#include <set>

#include "model/Dimensions.h"
#include "render/LevelDrawing.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

constexpr std::size_t kPaletteSize = 256;
constexpr int kCellValues = 256;  // a cell is a byte, whatever the codes say

// With the grid, each cell takes a 17-pixel pitch: the line above or left of it,
// then its 16-pixel picture; a last line closes the right and bottom edges.
int Pitch(const RenderOptions& options) {
    return options.grid ? kSpriteSize + 1 : kSpriteSize;
}
int GridLine(const RenderOptions& options) {
    return options.grid ? 1 : 0;
}

// The colours of the pictures that values 0..255 show in a set (with offset 1
// for the pieces); false when they are too many for a palette.
bool PictureColours(const Graphics& gfx, int set, int offset, std::set<QRgb>& colours) {
    std::set<const QImage*> seen;
    for (int v = 0; v < kCellValues; ++v) {
        const QImage& picture = PictureFor(gfx, v + offset, set);
        if (!seen.insert(&picture).second) continue;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            colours.insert(row, row + picture.width());
        }
        if (colours.size() > kPaletteSize) return false;
    }
    return true;
}

}  // namespace

RenderSize RenderedSize(const Level& level, const RenderOptions& options) {
    const std::int64_t pitch = Pitch(options);
    const std::int64_t line = GridLine(options);
    return {((level.lastCol + 1) * pitch + line) * options.scale,
            ((level.lastRow + 1) * pitch + line) * options.scale};
}

std::optional<std::vector<QRgb>> RenderColours(const Graphics& gfx, std::uint8_t tileSet,
                                               const RenderOptions& options) {
    std::set<QRgb> tiles;
    std::set<QRgb> pieces;
    if (options.layers != RenderLayers::Background && !PictureColours(gfx, tileSet, 0, tiles))
        return std::nullopt;
    if (options.layers != RenderLayers::Foreground && !PictureColours(gfx, kPieceSet, 1, pieces))
        return std::nullopt;
    std::set<QRgb> all = tiles;
    all.insert(pieces.begin(), pieces.end());
    if (options.layers == RenderLayers::Both)
        for (const QRgb t : tiles)
            for (const QRgb p : pieces) {
                all.insert(t & p);
                if (all.size() > kPaletteSize) return std::nullopt;
            }
    if (options.grid) all.insert(qRgb(0, 0, 0));
    if (all.size() > kPaletteSize) return std::nullopt;
    return std::vector<QRgb>(all.begin(), all.end());
}

bool RenderLevelRows(const Level& level, const Graphics& gfx, const RenderOptions& options,
                     const std::function<bool(const QRgb* pixels)>& rowOut,
                     const std::function<void(int cellRowsDone)>& progress) {
    const int pitch = Pitch(options);
    const int line = GridLine(options);
    const int bandWidth = (level.lastCol + 1) * pitch + line;
    QImage band(bandWidth, pitch, QImage::Format_RGB32);
    auto bandRow = [&band](int y) { return reinterpret_cast<const QRgb*>(band.constScanLine(y)); };

    LayerPass passes[2] = {LayerPass::Foreground, LayerPass::BackgroundOverlay};
    int passCount = 2;
    if (options.layers == RenderLayers::Foreground) passCount = 1;
    if (options.layers == RenderLayers::Background) {
        passes[0] = LayerPass::BackgroundAlone;
        passCount = 1;
    }
    const CellPlacement at{line, line, pitch};
    for (int row = 0; row <= level.lastRow; ++row) {
        if (options.grid) band.fill(Qt::black);
        const CellBlock cells{row, row, 0, level.lastCol};
        for (int p = 0; p < passCount; ++p)
            DrawCells(level, gfx, band, level.tileSet, passes[p], cells, at);
        for (int y = 0; y < pitch; ++y)
            if (!rowOut(bandRow(y))) return false;
        if (progress) progress(row + 1);
    }
    if (options.grid) {
        band.fill(Qt::black);
        if (!rowOut(bandRow(0))) return false;
    }
    return true;
}

}  // namespace vorin
