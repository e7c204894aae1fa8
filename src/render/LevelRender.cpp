#include "render/LevelRender.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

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

constexpr int kBlockBytes = kSpriteSize * kSpriteSize;
constexpr std::int32_t kNotMade = -1;

// The 16 x 16 indices of each cell picture the passes of RenderLevelRows leave: the tile,
// the piece ANDed over it (the marker not ANDed), or the piece alone; made on first use
// for each (tile, piece) pair, the AND done on the 32-bit colours as the band's is.
class CellBlocks {
  public:
    CellBlocks(const Graphics& gfx, std::uint8_t tileSet, RenderLayers layers,
               std::span<const QRgb> colours)
        : gfx_(gfx),
          tileSet_(tileSet),
          layers_(layers),
          offsets_(kCellValues * kCellValues, kNotMade) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            sorted_.emplace_back(colours[i], static_cast<std::uint8_t>(i));
        std::sort(sorted_.begin(), sorted_.end());
    }

    // Where the block of a cell lies in blocks(); nothing when a colour of its picture is
    // outside the palette.
    std::optional<std::int32_t> blockOf(std::uint8_t tile, std::uint8_t piece) {
        if (layers_ == RenderLayers::Foreground) piece = 0;
        if (layers_ == RenderLayers::Background) tile = 0;
        std::int32_t& offset = offsets_[static_cast<std::size_t>(tile * kCellValues + piece)];
        if (offset == kNotMade) {
            const auto made = make(tile, piece);
            if (!made) return std::nullopt;
            offset = *made;
        }
        return offset;
    }
    const std::uint8_t* blocks() const { return blocks_.data(); }

    std::optional<std::uint8_t> indexOf(QRgb colour) const {
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                         std::pair<QRgb, std::uint8_t>{colour, 0});
        if (it == sorted_.end() || it->first != colour) return std::nullopt;
        return it->second;
    }

  private:
    std::optional<std::int32_t> make(std::uint8_t tile, std::uint8_t piece) {
        const QImage* below = nullptr;
        const QImage* above = nullptr;
        bool anded = false;
        if (layers_ != RenderLayers::Background) below = &PictureFor(gfx_, tile, tileSet_);
        if (layers_ == RenderLayers::Background || (layers_ == RenderLayers::Both && piece != 0)) {
            above = &PictureFor(gfx_, piece + 1, kPieceSet);
            anded = below != nullptr && above != &UnknownMarker();
        }
        const auto offset = static_cast<std::int32_t>(blocks_.size());
        blocks_.resize(blocks_.size() + kBlockBytes);
        std::uint8_t* out = blocks_.data() + offset;
        for (int y = 0; y < kSpriteSize; ++y) {
            const auto* low =
                below ? reinterpret_cast<const QRgb*>(below->constScanLine(y)) : nullptr;
            const auto* high =
                above ? reinterpret_cast<const QRgb*>(above->constScanLine(y)) : nullptr;
            for (int x = 0; x < kSpriteSize; ++x) {
                const QRgb colour = !high ? low[x] : anded ? low[x] & high[x] : high[x];
                const auto index = indexOf(colour);
                if (!index) return std::nullopt;
                *out++ = *index;
            }
        }
        return offset;
    }

    const Graphics& gfx_;
    std::uint8_t tileSet_;
    RenderLayers layers_;
    std::vector<std::pair<QRgb, std::uint8_t>> sorted_;
    std::vector<std::int32_t> offsets_;  // of each (tile, piece) pair's block, or kNotMade
    std::vector<std::uint8_t> blocks_;
};

// Repeats each index of a row scale times across, into scaled.
void ScaleAcross(const std::vector<std::uint8_t>& row, int scale,
                 std::vector<std::uint8_t>& scaled) {
    std::uint8_t* out = scaled.data();
    for (const std::uint8_t index : row) {
        std::memset(out, index, static_cast<std::size_t>(scale));
        out += scale;
    }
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

bool DrawnFromSprites(const Graphics& gfx, std::uint8_t tileSet, const RenderOptions& options) {
    const auto sprite = [](const QImage& picture) {
        return picture.width() == kSpriteSize && picture.height() == kSpriteSize;
    };
    for (int v = 0; v < kCellValues; ++v) {
        if (options.layers != RenderLayers::Background && !sprite(PictureFor(gfx, v, tileSet)))
            return false;
        if (options.layers != RenderLayers::Foreground &&
            !sprite(PictureFor(gfx, v + 1, kPieceSet)))
            return false;
    }
    return true;
}

IndexRowsEnd RenderLevelIndexRows(const Level& level, const Graphics& gfx,
                                  const RenderOptions& options, std::span<const QRgb> colours,
                                  const std::function<bool(const std::uint8_t* indices)>& rowOut,
                                  const std::function<void(int cellRowsDone)>& progress) {
    CellBlocks blocks(gfx, level.tileSet, options.layers, colours);
    const int line = GridLine(options);
    const std::uint8_t black = options.grid ? blocks.indexOf(qRgb(0, 0, 0)).value_or(0) : 0;
    const int columns = std::max(level.lastCol + 1, 0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(columns * Pitch(options) + line));
    std::vector<std::uint8_t> scaled(options.scale > 1 ? row.size() * options.scale : 0);
    const auto sendRow = [&] {
        if (options.scale > 1) ScaleAcross(row, options.scale, scaled);
        const std::uint8_t* out = options.scale > 1 ? scaled.data() : row.data();
        for (int k = 0; k < options.scale; ++k)
            if (!rowOut(out)) return false;
        return true;
    };
    std::vector<std::int32_t> cells(static_cast<std::size_t>(columns));
    for (int r = 0; r <= level.lastRow; ++r) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const auto block = blocks.blockOf(level.foreground[static_cast<std::size_t>(r)][c],
                                              level.background[static_cast<std::size_t>(r)][c]);
            if (!block) return IndexRowsEnd::OutsidePalette;
            cells[c] = *block;
        }
        std::fill(row.begin(), row.end(), black);
        if (options.grid && !sendRow()) return IndexRowsEnd::Stopped;
        for (int y = 0; y < kSpriteSize; ++y) {
            std::uint8_t* out = row.data() + line;
            for (const std::int32_t cell : cells) {
                std::memcpy(out, blocks.blocks() + cell + y * kSpriteSize, kSpriteSize);
                out += kSpriteSize + line;
            }
            if (!sendRow()) return IndexRowsEnd::Stopped;
        }
        if (progress) progress(r + 1);
    }
    std::fill(row.begin(), row.end(), black);
    if (options.grid && !sendRow()) return IndexRowsEnd::Stopped;
    return IndexRowsEnd::Done;
}

}  // namespace vorin
