// The view drawn from what changed, held to the passes drawing the whole view, through a long
// random run of what can change between two draws.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "PictureSupport.h"
#include "model/Level.h"
#include "render/Blit.h"
#include "render/Graphics.h"
#include "render/ViewDrawing.h"

namespace vorin {
namespace {

constexpr QRgb kOutside = 0xFFD8D8D8;

// Pictures that differ in every pixel row, so an AND and a copy of the wrong one both show.
QImage Striped(int seed) {
    QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    for (int y = 0; y < kSpriteSize; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), kSpriteSize,
                    qRgb((seed * 29 + y * 13) & 0xFF, (seed * 7) & 0xFF, (seed ^ y) & 0xFF));
    return image;
}

// A level and pictures of its own, and one random change at a time to what a draw draws from.
struct RandomRun {
    std::unique_ptr<Level> level = std::make_unique<Level>();
    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    QImage field{553, 417, QImage::Format_RGB32};
    ViewDrawing view;
    ViewLook look{{0, 0}, ShownLayers::Both, kOutside, {}};
    std::vector<CellPicture> overlay;
    std::mt19937 random{7};

    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    RandomRun() {
        for (int p = 0; p <= 20; ++p) gfx->pictures[p][1] = Striped(p);
        gfx->tileCounts[1] = 20;
        for (int p = 0; p <= kPieceCount; ++p) gfx->pictures[p][kPieceSet] = Striped(100 + p);
        gfx->tileCounts[kPieceSet] = kPieceCount;
        level->tileSet = 1;
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 60; ++c) {
                level->foreground[r][c] = static_cast<std::uint8_t>(pick(24));  // some unknown
                level->background[r][c] = static_cast<std::uint8_t>(pick(66));  // some no piece
            }
        field.fill(0xFF000000);
    }
    void change() {
        switch (pick(9)) {
            case 0:
                level->foreground[pick(60)][pick(60)] = static_cast<std::uint8_t>(pick(24));
                level->background[pick(60)][pick(60)] = static_cast<std::uint8_t>(pick(66));
                break;
            case 1:  // the view past the layers' ends too, as no scroll bar lets it
                look.scroll = {static_cast<std::int16_t>(pick(3) == 0 ? 990 : pick(30) - 3),
                               static_cast<std::int16_t>(pick(3) == 0 ? 985 : pick(30) - 3)};
                break;
            case 2:
                look.layers = static_cast<ShownLayers>(pick(4));
                break;
            case 3:
                level->lastRow = static_cast<std::int16_t>(pick(40) - 2);
                level->lastCol = static_cast<std::int16_t>(pick(40) - 2);
                break;
            case 4:  // the brush's preview: a few tiles, one above the count
                overlay.clear();
                for (int k = pick(4); k > 0; --k)
                    overlay.push_back({pick(23), 1, {pick(kViewRows), pick(kViewCols)}});
                break;
            case 5:
                drawLine();
                break;
            case 6:
                gfx->pictures[static_cast<std::size_t>(pick(21))][1] = Striped(pick(500));
                break;
            case 7:  // a picture no whole sprite: the view is drawn as the passes draw it
                gfx->pictures[5][1] = pick(2) ? Striped(5) : Striped(5).copy(0, 0, 20, 12);
                break;
            default:
                break;
        }
        look.overlay = overlay;
    }
    // Something drawn over the field and told: a line across cells and grid.
    void drawLine() {
        const QRect line(pick(553), pick(417), 1 + pick(200), 1);
        for (int x = line.left(); x <= std::min(line.right(), 552); ++x)
            field.setPixel(x, line.top(), qRgb(0, 0, 0));
        view.drawnOver(line);
    }
};

TEST(ViewDrawing, ARandomRunDrawsWhatTheWholeViewWould) {
    RandomRun run;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        run.change();
        QImage want = run.field.copy();
        DrawWholeView(*run.level, *run.gfx, want, run.look);
        const QImage before = run.field.copy();
        const QRect drawn = run.view.draw(*run.level, *run.gfx, run.field, run.look);
        ASSERT_TRUE(run.field == want);
        // Every pixel that changed lies in what the draw says it drew, the repaint's rectangle.
        QImage changed = before;
        PaintImage(changed, run.field.copy(drawn), drawn.x(), drawn.y());
        ASSERT_TRUE(run.field == changed) << "drawn outside the rectangle it gave";
    }
}

}  // namespace
}  // namespace vorin
