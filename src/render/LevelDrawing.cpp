#include "render/LevelDrawing.h"

#include <algorithm>
#include <cstring>

#include "model/Dimensions.h"
#include "render/Blit.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

// Copies or ANDs a whole 16 x 16 picture that lies inside the target. The view's cells always
// do, so this fixed-size loop carries the redraw; anything else goes through PaintImage.
void PaintSprite(uchar* dst, qsizetype dstStride, const QImage& picture, PaintMode mode) {
    const uchar* src = picture.constBits();
    const qsizetype srcStride = picture.bytesPerLine();
    constexpr std::size_t kRowBytes = kSpriteSize * sizeof(quint32);
    for (int y = 0; y < kSpriteSize; ++y, dst += dstStride, src += srcStride) {
        if (mode == PaintMode::Copy) {
            std::memcpy(dst, src, kRowBytes);
        } else {
            quint32 out[kSpriteSize];
            quint32 in[kSpriteSize];
            std::memcpy(out, dst, kRowBytes);
            std::memcpy(in, src, kRowBytes);
            for (int i = 0; i < kSpriteSize; ++i) out[i] &= in[i];
            std::memcpy(dst, out, kRowBytes);
        }
    }
}

// The picture of one cell value in a pass and how it is combined; none for a cell the pass
// leaves alone.
const QImage* PictureOfCell(const Graphics& gfx, std::uint8_t set, LayerPass pass, std::uint8_t v,
                            PaintMode& mode) {
    mode = PaintMode::Copy;
    switch (pass) {
        case LayerPass::Foreground:
            return &PictureFor(gfx, v, set);
        case LayerPass::BackgroundOverlay: {
            if (v == 0) return nullptr;
            const QImage* picture = &PictureFor(gfx, v + 1, kPieceSet);
            // ANDed over a dark tile the marker would vanish; it must stay visible.
            if (picture != &UnknownMarker()) mode = PaintMode::And;
            return picture;
        }
        case LayerPass::BackgroundAlone:
            return &PictureFor(gfx, v + 1, kPieceSet);
    }
    return nullptr;
}

// The block of the view from (startRow, startCol), as the scroll ranges keep it inside the level.
CellBlock ViewBlock(const Level& level, int startRow, int startCol) {
    const int rows = std::min<int>(level.lastRow, kViewRows - 1);
    const int cols = std::min<int>(level.lastCol, kViewCols - 1);
    return {startRow, startRow + rows, startCol, startCol + cols};
}

// The view's pictures start one pixel after each grid line: 255 * k + 50 twips.
CellPlacement ViewPlacement() {
    const int origin = TwipsToPixels(kCellOriginTwips);
    return {origin, origin, kCellPitchTwips / kTwipsPerPixel};
}

}  // namespace

void DrawCells(const Level& level, const Graphics& gfx, QImage& target, std::uint8_t set,
               LayerPass pass, const CellBlock& cells, const CellPlacement& at) {
    // Only the cells the layers hold; the block may reach past them.
    const int firstRow = std::max(cells.firstRow, 0);
    const int lastRow = std::min(cells.lastRow, kMaxIndex);
    const int firstCol = std::max(cells.firstCol, 0);
    const int lastCol = std::min(cells.lastCol, kMaxIndex);
    if (firstRow > lastRow || firstCol > lastCol || target.isNull()) return;
    const Layer& layer = pass == LayerPass::Foreground ? level.foreground : level.background;
    const int width = target.width();
    const int height = target.height();
    const qsizetype stride = target.bytesPerLine();
    uchar* bits = target.bits();
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = at.y + at.pitch * (row - cells.firstRow);
        const LayerRow& values = layer[static_cast<std::size_t>(row)];
        for (int col = firstCol; col <= lastCol; ++col) {
            PaintMode mode;
            const QImage* picture =
                PictureOfCell(gfx, set, pass, values[static_cast<std::size_t>(col)], mode);
            if (picture == nullptr) continue;
            const int x = at.x + at.pitch * (col - cells.firstCol);
            const bool whole = picture->width() == kSpriteSize &&
                               picture->height() == kSpriteSize && x >= 0 && y >= 0 &&
                               x + kSpriteSize <= width && y + kSpriteSize <= height;
            if (whole)
                PaintSprite(bits + y * stride + x * qsizetype{4}, stride, *picture, mode);
            else
                PaintImage(target, *picture, x, y, mode);
        }
    }
}

void DrawForeground(const Level& level, const Graphics& gfx, QImage& field, ScrollOffset from) {
    DrawCells(level, gfx, field, level.tileSet, LayerPass::Foreground,
              ViewBlock(level, from.row, from.col), ViewPlacement());
}

void DrawBackgroundOver(const Level& level, const Graphics& gfx, QImage& field, ScrollOffset from) {
    DrawCells(level, gfx, field, 0, LayerPass::BackgroundOverlay,
              ViewBlock(level, from.row, from.col), ViewPlacement());
}

void DrawBackgroundAlone(const Level& level, const Graphics& gfx, QImage& field,
                         ScrollOffset from) {
    DrawCells(level, gfx, field, 0, LayerPass::BackgroundAlone,
              ViewBlock(level, from.row, from.col), ViewPlacement());
}

void ClearOutsideLevel(const Level& level, QImage& field, QRgb colour) {
    const CellPlacement at = ViewPlacement();
    const int lastRow = std::min<int>(level.lastRow, kViewRows - 1);
    const int lastCol = std::min<int>(level.lastCol, kViewCols - 1);
    for (int r = 0; r < kViewRows; ++r) {
        // A row inside the level is cleared only right of its last column.
        const int firstCol = r <= lastRow ? std::max(lastCol + 1, 0) : 0;
        for (int c = firstCol; c < kViewCols; ++c) {
            const QRect square(at.x + at.pitch * c, at.y + at.pitch * r, kSpriteSize, kSpriteSize);
            const QRect inside = square.intersected(field.rect());
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(field.scanLine(y));
                std::fill(line + inside.left(), line + inside.right() + 1, colour);
            }
        }
    }
}

}  // namespace vorin
