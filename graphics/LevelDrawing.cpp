#include "graphics/LevelDrawing.h"

#include <algorithm>
#include <cstring>

#include "core/LevelModel.h"
#include "core/platform/Blit.h"
#include "graphics/PictureLookup.h"

namespace vorin::graphics {

namespace {

using platform::PaintMode;

// Level rows and columns of the view that exist in the layers. The scroll ranges keep the
// view inside the level; the clip only guards the layers against an origin that does not.
struct ViewCells {
    int firstRow, lastRow, firstCol, lastCol;
};

ViewCells VisibleCells(const EditorState& st, int startRow, int startCol) {
    const int rows = std::min<int>(st.LastRow, kViewRows - 1);
    const int cols = std::min<int>(st.LastCol, kViewCols - 1);
    return {std::max(startRow, 0), std::min(startRow + rows, kMaxIndex), std::max(startCol, 0),
            std::min(startCol + cols, kMaxIndex)};
}

int CellPixel(int viewIndex) {
    return platform::TwipsToPixels(kCellPitchTwips * viewIndex + kCellOriginTwips);
}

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

// Paints every visible cell for which pick(value) names a picture. One widget update for the
// whole view: the timer repaints 768 cells a layer, and one update per cell would cost more
// than the painting.
template <class Pick>
void DrawLayer(const EditorState& st, platform::PictureBox& field, const Layer& layer, int startRow,
               int startCol, Pick pick) {
    const ViewCells view = VisibleCells(st, startRow, startCol);
    if (view.firstRow > view.lastRow || view.firstCol > view.lastCol) return;
    QImage& image = field.image();
    if (image.isNull()) return;
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int row = view.firstRow; row <= view.lastRow; ++row) {
        const int y = CellPixel(row - startRow);
        const auto& cells = layer[static_cast<std::size_t>(row)];
        for (int col = view.firstCol; col <= view.lastCol; ++col) {
            PaintMode mode = PaintMode::Copy;
            const QImage* picture = pick(cells[static_cast<std::size_t>(col)], mode);
            if (picture == nullptr) continue;
            const int x = CellPixel(col - startCol);
            const bool whole = picture->width() == kSpriteSize &&
                               picture->height() == kSpriteSize && x >= 0 && y >= 0 &&
                               x + kSpriteSize <= width && y + kSpriteSize <= height;
            if (whole)
                PaintSprite(bits + y * stride + x * qsizetype{4}, stride, *picture, mode);
            else
                platform::PaintImage(image, *picture, x, y, mode);
        }
    }
    field.imageChanged();
}

}  // namespace

void Draw_Foreground(const EditorState& st, platform::PictureBox& field, std::uint8_t set,
                     std::int16_t startRow, std::int16_t startCol) {
    DrawLayer(st, field, st.ForegroundMap, startRow, startCol,
              [&](std::uint8_t v, PaintMode&) { return &PictureFor(st, v, set); });
}

void Draw_Background(const EditorState& st, platform::PictureBox& field, std::int16_t startRow,
                     std::int16_t startCol) {
    DrawLayer(st, field, st.BackgroundMap, startRow, startCol,
              [&](std::uint8_t v, PaintMode& mode) -> const QImage* {
                  if (v == 0) return nullptr;
                  const QImage* picture = &PictureFor(st, v + 1, kPieceSet);
                  // ANDed over a dark tile the marker would vanish; it must stay visible.
                  mode = picture == &UnknownMarker() ? PaintMode::Copy : PaintMode::And;
                  return picture;
              });
}

void Draw_Background2(const EditorState& st, platform::PictureBox& field, std::int16_t startRow,
                      std::int16_t startCol) {
    DrawLayer(st, field, st.BackgroundMap, startRow, startCol,
              [&](std::uint8_t v, PaintMode&) { return &PictureFor(st, v + 1, kPieceSet); });
}

}  // namespace vorin::graphics
