#include "demo-graphics/DemoPreview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vorin::demo {

namespace {

constexpr int kScale = 3;
constexpr int kCell = kSpriteSide * kScale;
constexpr int kGap = 1;
constexpr int kSheetColumns = 16;
constexpr int kMargin = 12;
constexpr QRgb kBackdrop = 0xFF3A4A5A;

// The editor's default shades, so that the AND of pieces looks as it will there.
QRgb ShadeRgb(std::uint8_t shade) {
    static constexpr QRgb kRgb[4] = {0xFFFFFFFF, 0xFFAAAAAA, 0xFF555555, 0xFF000000};
    return kRgb[shade & 3];
}

void DrawSprite(QImage& img, int left, int top, const Sprite& s, bool andOver) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
            QRgb c = ShadeRgb(s.at(x / kScale, y / kScale));
            if (andOver) c &= img.pixel(px, py);
            img.setPixel(px, py, c | 0xFF000000);
        }
}

int SheetHeight(const SpriteSet& set) {
    const int rows = (static_cast<int>(set.tiles.size()) + kSheetColumns - 1) / kSheetColumns;
    return rows * (kCell + kGap) + kGap;
}

int SheetWidth() {
    return kSheetColumns * (kCell + kGap) + kGap;
}

void DrawSheet(QImage& img, int left, int top, const SpriteSet& set) {
    for (std::size_t i = 0; i < set.tiles.size(); ++i) {
        const int col = static_cast<int>(i) % kSheetColumns,
                  row = static_cast<int>(i) / kSheetColumns;
        DrawSprite(img, left + kGap + col * (kCell + kGap), top + kGap + row * (kCell + kGap),
                   set.tiles[i].sprite, false);
    }
}

const std::string& Lookup(const std::vector<std::pair<char, std::string>>& legend, char c) {
    for (const auto& [key, name] : legend)
        if (key == c) return name;
    std::fprintf(stderr, "demo preview: scene character '%c' has no legend entry\n", c);
    std::abort();
}

int SceneWidth(const Scene& s) {
    std::size_t w = 0;
    for (const auto& row : s.tiles) w = std::max(w, row.size());
    return static_cast<int>(w) * kCell;
}

void DrawScene(QImage& img, int left, int top, const Scene& scene, const SpriteSet& tiles,
               const SpriteSet& pieces) {
    const int w = SceneWidth(scene);
    for (int y = 0; y < static_cast<int>(scene.tiles.size()) * kCell; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(left + x, top + y, 0xFFFFFFFF);
    for (std::size_t r = 0; r < scene.tiles.size(); ++r)
        for (std::size_t c = 0; c < scene.tiles[r].size(); ++c)
            if (scene.tiles[r][c] != ' ')
                DrawSprite(img, left + static_cast<int>(c) * kCell,
                           top + static_cast<int>(r) * kCell,
                           tiles.get(Lookup(scene.tileLegend, scene.tiles[r][c])), false);
    for (std::size_t r = 0; r < scene.pieces.size(); ++r)
        for (std::size_t c = 0; c < scene.pieces[r].size(); ++c)
            if (scene.pieces[r][c] != ' ')
                DrawSprite(img, left + static_cast<int>(c) * kCell,
                           top + static_cast<int>(r) * kCell,
                           pieces.get(Lookup(scene.pieceLegend, scene.pieces[r][c])), true);
}

}  // namespace

QImage RenderPreview(const std::vector<ThemedSet>& sets, const SpriteSet& pieces) {
    int width = SheetWidth(), height = kMargin;
    for (const ThemedSet& s : sets) {
        width = std::max(width, SheetWidth() + kMargin + SceneWidth(s.scene));
        height += std::max(SheetHeight(s.tiles), static_cast<int>(s.scene.tiles.size()) * kCell) +
                  kMargin;
    }
    height += SheetHeight(pieces) + kMargin;
    width += 2 * kMargin;

    QImage img(width, height, QImage::Format_RGB32);
    img.fill(kBackdrop);
    int top = kMargin;
    for (const ThemedSet& s : sets) {
        DrawSheet(img, kMargin, top, s.tiles);
        DrawScene(img, 2 * kMargin + SheetWidth(), top, s.scene, s.tiles, pieces);
        top += std::max(SheetHeight(s.tiles), static_cast<int>(s.scene.tiles.size()) * kCell) +
               kMargin;
    }
    DrawSheet(img, kMargin, top, pieces);
    return img;
}

}  // namespace vorin::demo
