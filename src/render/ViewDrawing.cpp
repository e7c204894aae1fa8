#include "render/ViewDrawing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/ViewBounds.h"
#include "render/Blit.h"
#include "render/LevelDrawing.h"
#include "render/PictureLookup.h"

namespace vorin {

namespace {

// A cell's key says what it shows. A level cell: the bit, its tile and its piece code (the
// layers not shown left 0); a copied picture: Qt's key of its contents, which leaves the bit.
constexpr std::uint64_t kLevelCell = std::uint64_t{1} << 63;
constexpr std::uint64_t kOutside = kLevelCell | std::uint64_t{1} << 62;   // the plain colour
constexpr std::uint64_t kNotDrawn = kLevelCell | std::uint64_t{1} << 61;  // past the layers
constexpr std::uint64_t kUnknown = ~std::uint64_t{0};

constexpr std::size_t kSpriteRowBytes = kSpriteSize * sizeof(quint32);

// The view's pictures start one pixel after each grid line: 255 * k + 50 twips, rounded as
// TwipsToPixels rounds.
constexpr int kCellOrigin = (2 * kCellOriginTwips + kTwipsPerPixel) / (2 * kTwipsPerPixel);
constexpr int kCellPitch = kCellPitchTwips / kTwipsPerPixel;

QRect CellSquare(int cell) {
    return {kCellOrigin + kCellPitch * (cell % kViewCols),
            kCellOrigin + kCellPitch * (cell / kViewCols), kSpriteSize, kSpriteSize};
}

// The view rows or columns whose squares reach into first..last pixels.
std::pair<int, int> CellsAcross(int first, int last, int cells) {
    const int beforeFirst = first - kCellOrigin - (kSpriteSize - 1);  // squares ending before
    const int from = beforeFirst <= 0 ? 0 : (beforeFirst + kCellPitch - 1) / kCellPitch;
    const int to = last < kCellOrigin ? -1 : (last - kCellOrigin) / kCellPitch;
    return {from, std::min(cells - 1, to)};
}

bool IsWhole(const QImage& picture) {
    return picture.width() == kSpriteSize && picture.height() == kSpriteSize;
}

// Every picture a cell of the set or the pieces can show is a whole sprite.
bool ShowsWholePictures(const Graphics& gfx, std::uint8_t set) {
    for (int p = 0; p <= kPieceCount; ++p)
        if (!IsWhole(PictureFor(gfx, p, kPieceSet))) return false;
    for (int p = 0; p < kMaxPictures; ++p)
        if (!IsWhole(PictureFor(gfx, p, set))) return false;
    return true;
}

// The field holds every cell's square whole, in 32-bit pixels.
bool HoldsTheGrid(const QImage& field) {
    const QRect last = CellSquare(kViewRows * kViewCols - 1);
    return field.depth() == 32 && field.width() > last.right() && field.height() > last.bottom();
}

}  // namespace

void DrawWholeView(const Level& level, const Graphics& gfx, QImage& field, const ViewLook& look) {
    if (look.layers == ShownLayers::None) return;
    if (look.layers == ShownLayers::Background) {
        DrawBackgroundAlone(level, gfx, field, look.scroll);
    } else {
        DrawForeground(level, gfx, field, look.scroll);
        if (look.layers == ShownLayers::Both) DrawBackgroundOver(level, gfx, field, look.scroll);
    }
    ClearOutsideLevel(level, field, look.outside);
    for (const CellPicture& p : look.overlay)
        PaintImage(field, PictureFor(gfx, p.picture, p.set), kCellOrigin + kCellPitch * p.cell.col,
                   kCellOrigin + kCellPitch * p.cell.row);
}

ViewDrawing::ViewDrawing()
    : marker_(&UnknownMarker()),
      pairBits_(static_cast<std::size_t>(kMaxPictures + 1) * kPieceCount, nullptr) {
    shown_.fill(kUnknown);
}

QRect ViewDrawing::draw(const Level& level, const Graphics& gfx, QImage& field,
                        const ViewLook& look) {
    if (look.layers == ShownLayers::None) return {};
    adopt(level, gfx, look);
    const bool wholeOverlay = takeOverlay(gfx, look.overlay);
    if (!regular_ || !wholeOverlay || !HoldsTheGrid(field))
        return drawWhole(level, gfx, field, look);
    if (unchanged(level, look)) return {};
    return drawCells(field, look);
}

void ViewDrawing::drawnOver(const QRect& pixels) {
    if (pixels.isEmpty()) return;
    const auto [firstRow, lastRow] = CellsAcross(pixels.top(), pixels.bottom(), kViewRows);
    const auto [firstCol, lastCol] = CellsAcross(pixels.left(), pixels.right(), kViewCols);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            shown_[static_cast<std::size_t>(r * kViewCols + c)] = kUnknown;
            stale_ = true;
        }
}

// The pictures or the layers changed: every cell is drawn again, and the pairs made again.
void ViewDrawing::adopt(const Level& level, const Graphics& gfx, const ViewLook& look) {
    PictureKeys keys{};
    std::size_t k = 0;
    keys[k++] = gfx.tileCounts[kPieceSet];
    for (int p = 0; p <= kPieceCount; ++p) keys[k++] = gfx.pictures[p][kPieceSet].cacheKey();
    if (level.tileSet < kPictureSets) {
        keys[k++] = gfx.tileCounts[level.tileSet];
        for (int p = 0; p < kMaxPictures; ++p)
            keys[k++] = gfx.pictures[p][level.tileSet].cacheKey();
    }
    const bool pictures = keys != pictureKeys_ || level.tileSet != tileSet_;
    if (pictures) {
        pictureKeys_ = keys;
        tileSet_ = level.tileSet;
        std::fill(pairBits_.begin(), pairBits_.end(), nullptr);
        pairs_.clear();
        regular_ = ShowsWholePictures(gfx, tileSet_);
        for (int v = 0; v < kValues; ++v) {
            const auto at = static_cast<std::size_t>(v);
            tiles_[at] = &PictureFor(gfx, v, tileSet_);
            pieces_[at] = &PictureFor(gfx, v + 1, kPieceSet);
            // Every value without a picture shows the marker: one pair for them all.
            tileIndex_[at] = tiles_[at] == marker_ ? kMaxPictures : v;
        }
    }
    if (pictures || look.layers != layers_ || look.outside != outside_) {
        layers_ = look.layers;
        outside_ = look.outside;
        outsidePixels_.fill(outside_);
        shown_.fill(kUnknown);
        stale_ = true;
    }
}

// The overlay's cells and pictures; false when one is not a whole picture over a view cell.
bool ViewDrawing::takeOverlay(const Graphics& gfx, std::span<const CellPicture> overlay) {
    overlayNow_.clear();
    for (const CellPicture& p : overlay) {
        const QImage& picture = PictureFor(gfx, p.picture, p.set);
        const bool onGrid =
            p.cell.row >= 0 && p.cell.row < kViewRows && p.cell.col >= 0 && p.cell.col < kViewCols;
        if (!onGrid || !IsWhole(picture)) return false;
        overlayNow_.push_back({p.cell.row * kViewCols + p.cell.col, picture.cacheKey(), &picture});
    }
    return true;
}

// Whether the cells under the view, the view's place and the overlay are what the last draw
// drew; they become what this one draws.
bool ViewDrawing::unchanged(const Level& level, const ViewLook& look) {
    ViewValues values{};
    const int firstCol = std::max(0, -look.scroll.col);
    const int lastCol = std::min(kViewCols - 1, kMaxIndex - look.scroll.col);
    for (int r = 0; r < kViewRows && firstCol <= lastCol; ++r) {
        const int row = look.scroll.row + r;
        if (row < 0 || row > kMaxIndex) continue;
        const auto from = static_cast<std::size_t>(look.scroll.col + firstCol);
        const auto count = static_cast<std::size_t>(lastCol - firstCol + 1);
        const std::size_t at = static_cast<std::size_t>(r * kViewCols + firstCol);
        std::memcpy(&values[at], &level.foreground[static_cast<std::size_t>(row)][from], count);
        std::memcpy(&values[kCells + at], &level.background[static_cast<std::size_t>(row)][from],
                    count);
    }
    const bool same = !stale_ && look.scroll == scroll_ && LastViewRow(level) == lastViewRow_ &&
                      LastViewCol(level) == lastViewCol_ && values == values_ &&
                      overlayNow_ == overlay_;
    scroll_ = look.scroll;
    lastViewRow_ = LastViewRow(level);
    lastViewCol_ = LastViewCol(level);
    values_ = values;
    std::swap(overlay_, overlayNow_);
    return same;
}

// What each cell is to show; the pictures the overlay copies over cells in copied.
void ViewDrawing::cellKeys(const ViewLook& look, CellKeys& keys, CopiedPictures& copied) const {
    const std::uint64_t fgMask = layers_ == ShownLayers::Background ? 0 : 0xFF00;
    const std::uint64_t bgMask = layers_ == ShownLayers::Foreground ? 0 : 0xFF;
    for (int i = 0; i < kCells; ++i) {
        const int r = i / kViewCols, c = i % kViewCols;
        const int row = look.scroll.row + r, col = look.scroll.col + c;
        const auto v = static_cast<std::size_t>(i);
        if (r > lastViewRow_ || c > lastViewCol_)
            keys[v] = kOutside;
        else if (row < 0 || row > kMaxIndex || col < 0 || col > kMaxIndex)
            keys[v] = kNotDrawn;
        else
            keys[v] = kLevelCell | ((std::uint64_t{values_[v]} << 8) & fgMask) |
                      (values_[kCells + v] & bgMask);
    }
    for (const OverlayCell& o : overlay_) {
        keys[static_cast<std::size_t>(o.cell)] = static_cast<std::uint64_t>(o.key);
        copied[static_cast<std::size_t>(o.cell)] = o.picture;
    }
}

QRect ViewDrawing::drawCells(QImage& field, const ViewLook& look) {
    CellKeys keys;
    CopiedPictures copied{};
    cellKeys(look, keys, copied);
    QRect drawn;
    const qsizetype stride = field.bytesPerLine();
    uchar* bits = field.bits();
    for (int r = 0; r < kViewRows; ++r) {
        std::array<const uchar*, kViewCols> from;
        std::array<int, kViewCols> cols;
        int count = 0;
        for (int c = 0; c < kViewCols; ++c) {
            const auto i = static_cast<std::size_t>(r * kViewCols + c);
            if (keys[i] == kNotDrawn || keys[i] == shown_[i]) continue;
            from[static_cast<std::size_t>(count)] =
                keys[i] == kOutside ? reinterpret_cast<const uchar*>(outsidePixels_.data())
                : copied[i]         ? copied[i]->constBits()
                                    : sourceOf(keys[i]);
            cols[static_cast<std::size_t>(count++)] = c;
            shown_[i] = keys[i];
        }
        if (count == 0) continue;
        // Line by line along the view row: neighbouring cells share the field's cache lines.
        uchar* line = bits + (kCellOrigin + kCellPitch * r) * stride;
        for (int y = 0; y < kSpriteSize; ++y, line += stride)
            for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
                std::memcpy(line + (kCellOrigin + kCellPitch * cols[k]) * qsizetype{4},
                            from[k] + y * kSpriteRowBytes, kSpriteRowBytes);
        drawn |= CellSquare(r * kViewCols + cols[0]) |
                 CellSquare(r * kViewCols + cols[static_cast<std::size_t>(count - 1)]);
    }
    stale_ = false;
    return drawn;
}

// Pictures that are no whole sprites overlap their neighbours, so the passes' order decides:
// the view is drawn as they draw it, and every cell again at the next draw.
QRect ViewDrawing::drawWhole(const Level& level, const Graphics& gfx, QImage& field,
                             const ViewLook& look) {
    DrawWholeView(level, gfx, field, look);
    shown_.fill(kUnknown);
    stale_ = true;
    return field.rect();
}

// The pixels of a level cell's key in the layers shown; whole sprites, 64 bytes a line.
const uchar* ViewDrawing::sourceOf(std::uint64_t key) {
    const auto tile = static_cast<std::size_t>((key >> 8) & 0xFF);
    const auto code = static_cast<std::size_t>(key & 0xFF);
    if (layers_ == ShownLayers::Background) return pieces_[code]->constBits();
    // ANDed over a dark tile the marker would vanish, so it is copied.
    if (layers_ == ShownLayers::Foreground || code == 0) return tiles_[tile]->constBits();
    if (pieces_[code] == marker_) return marker_->constBits();
    const std::size_t pair = tileIndex_[tile] * std::size_t{kPieceCount} + code;
    if (!pairBits_[pair]) pairBits_[pair] = makePair(*tiles_[tile], *pieces_[code]);
    return pairBits_[pair];
}

// The tile with the piece ANDed over it, made the first time the view shows the pair.
const uchar* ViewDrawing::makePair(const QImage& tile, const QImage& piece) {
    Pixels& pixels = pairs_.emplace_back();
    for (int y = 0; y < kSpriteSize; ++y) {
        const auto* below = reinterpret_cast<const quint32*>(tile.constScanLine(y));
        const auto* above = reinterpret_cast<const quint32*>(piece.constScanLine(y));
        for (int x = 0; x < kSpriteSize; ++x)
            pixels[static_cast<std::size_t>(y * kSpriteSize + x)] = below[x] & above[x];
    }
    return reinterpret_cast<const uchar*>(pixels.data());
}

}  // namespace vorin
