#pragma once
// The play field's view, drawn from what changed. It keeps what each of the 32 x 24 cells
// shows, so that a tick draws only the cells whose look changed and nothing at all when none
// did, and the AND of each (tile, piece) pair it shows, made on first use. The pixels are
// those of DrawForeground, DrawBackgroundOver or DrawBackgroundAlone with ClearOutsideLevel
// and then the overlay's pictures, as if the whole view were drawn every tick.

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "model/Dimensions.h"
#include "model/FieldEdit.h"
#include "model/Level.h"
#include "render/Graphics.h"

namespace vorin {

// The layers the view shows, as the window's two check boxes choose them.
enum class ShownLayers : std::uint8_t { None, Foreground, Background, Both };

// What one tick shows besides the level: where the view starts, the layers, the colour of
// the cells past the level's last row or column, and pictures copied over view cells last
// (the brush's preview).
struct ViewLook {
    ScrollOffset scroll;
    ShownLayers layers = ShownLayers::Both;
    QRgb outside = 0;
    std::span<const CellPicture> overlay;
};

// The whole view as the passes draw it: the layers, the plain colour past the level's last
// row or column, the overlay's pictures last; nothing with no layer shown.
void DrawWholeView(const Level& level, const Graphics& gfx, QImage& field, const ViewLook& look);

class ViewDrawing {
  public:
    ViewDrawing();

    // Brings the field's cells up to the look and gives the pixels it drew (empty: none).
    // With no layer shown it draws nothing, and the field keeps what it shows.
    QRect draw(const Level& level, const Graphics& gfx, QImage& field, const ViewLook& look);
    // Something else drew these pixels of the field: their cells are drawn at the next draw.
    void drawnOver(const QRect& pixels);

  private:
    static constexpr int kCells = kViewRows * kViewCols;
    // What the graphics hold for the pictures a view can show: the counts, and Qt's key
    // of each picture's contents, which changes with them.
    using PictureKeys = std::array<qint64, kMaxPictures + kPieceCount + 3>;
    // The cells' values under the view, both layers: a tick compares them first.
    using ViewValues = std::array<std::uint8_t, 2 * kCells>;
    struct OverlayCell {
        int cell;
        qint64 key;
        const QImage* picture;
        bool operator==(const OverlayCell& o) const { return cell == o.cell && key == o.key; }
    };
    using Pixels = std::array<quint32, kSpriteSize * kSpriteSize>;
    using CellKeys = std::array<std::uint64_t, kCells>;
    using CopiedPictures = std::array<const QImage*, kCells>;

    void adopt(const Level& level, const Graphics& gfx, const ViewLook& look);
    bool takeOverlay(const Graphics& gfx, std::span<const CellPicture> overlay);
    bool unchanged(const Level& level, const ViewLook& look);
    void cellKeys(const ViewLook& look, CellKeys& keys, CopiedPictures& copied) const;
    QRect drawCells(QImage& field, const ViewLook& look);
    QRect drawWhole(const Level& level, const Graphics& gfx, QImage& field, const ViewLook& look);
    const uchar* sourceOf(std::uint64_t key);
    const uchar* makePair(const QImage& tile, const QImage& piece);

    CellKeys shown_{};   // what each cell shows, by its key
    bool stale_ = true;  // some cell may show something else
    // What the last draw drew from, for a tick that finds nothing changed.
    ScrollOffset scroll_;
    std::int16_t lastViewRow_ = 0;
    std::int16_t lastViewCol_ = 0;
    ViewValues values_{};
    std::vector<OverlayCell> overlay_;
    std::vector<OverlayCell> overlayNow_;
    // What every cell's look depends on; a change draws every cell again.
    ShownLayers layers_ = ShownLayers::None;
    QRgb outside_ = 0;
    Pixels outsidePixels_{};  // a square of that colour
    std::uint8_t tileSet_ = 0;
    PictureKeys pictureKeys_{};
    // Every picture the set and the pieces show is a whole 16 x 16 one; otherwise pictures
    // overlap their neighbours, and the view is drawn whole as the passes draw it.
    bool regular_ = false;
    // The picture of each tile value in the set and of each piece code, and the place of
    // the tile among the pairs (kMaxPictures: the marker).
    static constexpr int kValues = 256;
    const QImage* marker_;
    std::array<const QImage*, kValues> tiles_{};
    std::array<const QImage*, kValues> pieces_{};
    std::array<int, kValues> tileIndex_{};
    // The pairs' pixels, by tile place and piece code; none until first shown.
    std::vector<const uchar*> pairBits_;
    std::deque<Pixels> pairs_;
};

}  // namespace vorin
