#include "cli/TilesetImages.h"

#include <functional>

#include "formats/TmxMap.h"
#include "model/Dimensions.h"
#include "render/Blit.h"
#include "render/PictureLookup.h"

namespace vorin::cli {

namespace {

QImage TilesetImage(const std::function<const QImage&(int value)>& picture) {
    QImage image(tmx::kTilesetImageSize, tmx::kTilesetImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int v = 0; v < tmx::kTilesetTiles; ++v)
        PaintImage(image, picture(v), (v % tmx::kTilesetColumns) * tmx::kTileSize,
                   (v / tmx::kTilesetColumns) * tmx::kTileSize, PaintMode::Copy);
    return image;
}

}  // namespace

QImage ForegroundTilesetImage(const Graphics& gfx, std::uint8_t tileSet) {
    return TilesetImage([&](int v) -> const QImage& { return PictureFor(gfx, v, tileSet); });
}

QImage PiecesTilesetImage(const Graphics& gfx) {
    return TilesetImage([&](int v) -> const QImage& { return PictureFor(gfx, v + 1, kPieceSet); });
}

}  // namespace vorin::cli
