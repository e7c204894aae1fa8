/*
 * Paints tile pictures into one square image, row by row from the top left, for the foreground
 * tiles or the pieces.
 */
#include "tools/level/TilesetImages.h"

#include <functional>

#include "core/LevelModel.h"
#include "core/platform/Blit.h"
#include "graphics/PictureLookup.h"
#include "tools/level/TmxMap.h"

namespace vorin::cli {

namespace {

QImage TilesetImage(const std::function<const QImage&(int value)>& picture) {
    QImage image(tmx::kTilesetImageSize, tmx::kTilesetImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    // With 8 columns, for example, value 10 would land in column 2 of row 1.
    for (int v = 0; v < tmx::kTilesetTiles; ++v)
        platform::PaintImage(image, picture(v), (v % tmx::kTilesetColumns) * tmx::kTileSize,
                             (v / tmx::kTilesetColumns) * tmx::kTileSize,
                             platform::PaintMode::Copy);
    return image;
}

}  // namespace

QImage ForegroundTilesetImage(const Graphics& gfx, std::uint8_t tileSet) {
    return TilesetImage(
        [&](int v) -> const QImage& { return graphics::PictureFor(gfx, v, tileSet); });
}

QImage PiecesTilesetImage(const Graphics& gfx) {
    // Cell 0 shows piece 1, so cell numbers run one below piece values.
    return TilesetImage(
        [&](int v) -> const QImage& { return graphics::PictureFor(gfx, v + 1, kPieceSet); });
}

}  // namespace vorin::cli
