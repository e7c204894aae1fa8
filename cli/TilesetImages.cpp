#include "cli/TilesetImages.h"

#include <functional>

#include "formats/tiled/TmxMap.h"
#include "model/Dimensions.h"
#include "render/Blit.h"
#include "render/PictureLookup.h"

namespace vorin::cli {

namespace {

// Whole rows of tiles, as the map's tileset names the picture's size; a place past the tiles
// shows the marker.
QImage TilesetImage(int tiles, int columns,
                    const std::function<const QImage&(int value)>& picture) {
    const int rows = tmx::TilesetRows(tiles, columns);
    QImage image(columns * tmx::kTileSize, rows * tmx::kTileSize, QImage::Format_RGB32);
    for (int v = 0; v < rows * columns; ++v)
        PaintImage(image, v < tiles ? picture(v) : UnknownMarker(), (v % columns) * tmx::kTileSize,
                   (v / columns) * tmx::kTileSize, PaintMode::Copy);
    return image;
}

}  // namespace

int ForegroundTileCount(const Graphics& gfx, std::uint8_t tileSet) {
    return tileSet < kPictureSets ? gfx.tileCounts[tileSet] + 1 : 1;
}

QImage ForegroundTilesetImage(const Graphics& gfx, std::uint8_t tileSet) {
    return TilesetImage(ForegroundTileCount(gfx, tileSet), tmx::kForegroundColumns,
                        [&](int v) -> const QImage& { return PictureFor(gfx, v, tileSet); });
}

QImage PiecesTilesetImage(const Graphics& gfx) {
    QImage image = TilesetImage(tmx::kPieceTiles, tmx::kPiecesColumns, [&](int v) -> const QImage& {
                       return PictureFor(gfx, v + 1, kPieceSet);
                   }).convertToFormat(QImage::Format_ARGB32);
    // In the picture's alpha, not as the map's "trans" colour: the map then holds nothing of
    // the graphics, and a picture whose bytes change is written again as any other change.
    // The blank picture is the template's white, index 255 in every pixel. Without pieces
    // there is no white to leave out: the marker stands in every tile.
    const QImage& blank = PictureFor(gfx, 0, kPieceSet);
    if (&blank == &UnknownMarker()) return image;
    const QRgb white = blank.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == white) row[x] = white & RGB_MASK;
    }
    return image;
}

QImage MarkerTilesetImage() {
    return TilesetImage(tmx::kMarkerTiles, tmx::kMarkerColumns,
                        [](int) -> const QImage& { return UnknownMarker(); });
}

}  // namespace vorin::cli
