#pragma once
// What Tiled draws of a level's map, held to what the editor draws of the level:
// vorin-level render's pictures against those of Tiled's own renderer, pixel by pixel.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QString>
#include <iostream>
#include <string>

#include "CommandTestSupport.h"
#include "formats/tiled/TmxMap.h"

namespace vorin::testing {

// The built-in template's white and black, which the demo graphics are drawn in.
inline constexpr QRgb kWhite = 0xFFFFFFu;
inline constexpr QRgb kBlack = 0x000000u;

// What render draws of a level: both layers, the tiles alone, the pieces alone.
struct LayerPictures {
    QImage both, tiles, pieces;
};

inline LayerPictures RenderLayers(const QString& workDir, const QString& level,
                                  const QString& graphics) {
    const auto render = [&](const QStringList& layers) {
        const QString out = QStringLiteral("render.png");
        const Ran r = RunLevelTool(
            QStringList{"render", level, "-o", out, "--graphics", graphics} + layers, workDir);
        EXPECT_EQ(r.status, 0) << r;
        return QImage(QDir(workDir).filePath(out)).convertToFormat(QImage::Format_RGB32);
    };
    return {render({}), render({"--layers", "fg"}), render({"--layers", "bg"})};
}

// A picture with transparent parts as a white page shows it.
inline QImage OverWhite(const QImage& picture) {
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

// "#rrggbb", for messages.
inline std::string Colour(QRgb rgb) {
    return QColor(rgb).name().toStdString();
}

inline QRgb Rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) & RGB_MASK;
}

inline std::uint8_t CodeAt(const Level& level, int x, int y) {
    return level.background[y / tmx::kTileSize][x / tmx::kTileSize];
}

// The pixels where Tiled's picture of the whole map is not the editor's.
struct Composition {
    int greyOverGrey = 0;   // a grey piece pixel over the other grey of the tile
    int greyOverBlack = 0;  // a grey piece pixel over a black tile pixel
};

// Tiled lays the pieces over the tiles by their alpha, the editor by AND. Where a grey
// piece pixel lies over a tile pixel that is neither white nor the same grey, AND gives
// black (the other grey, or the tile's black) and Tiled the piece's grey; every other
// pixel of Tiled's picture is the editor's. Counts the pixels of each kind.
inline ::testing::AssertionResult DrawsAsTheEditor(const QImage& tiled, const LayerPictures& ours,
                                                   const Level& level, Composition& found) {
    found = {};
    if (tiled.size() != ours.both.size())
        return ::testing::AssertionFailure()
               << "Tiled's picture is " << tiled.width() << " x " << tiled.height()
               << ", the editor's " << ours.both.width() << " x " << ours.both.height();
    for (int y = 0; y < tiled.height(); ++y)
        for (int x = 0; x < tiled.width(); ++x) {
            const QRgb editor = Rgb(ours.both, x, y);
            const QRgb tile = Rgb(ours.tiles, x, y);
            const QRgb piece = Rgb(ours.pieces, x, y);
            const bool shown = CodeAt(level, x, y) != kEmptyPieceCode && piece != kWhite;
            const QRgb want = shown ? piece : tile;
            if (want != editor) {
                if (piece == kBlack || tile == kWhite || tile == piece)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << "): the editor shows "
                           << Colour(editor) << ", neither the AND of piece " << Colour(piece)
                           << " and tile " << Colour(tile) << " nor the piece";
                ++(tile == kBlack ? found.greyOverBlack : found.greyOverGrey);
            }
            // The foreground's tiles are opaque, white ones too, so the whole map is.
            if (qAlpha(tiled.pixel(x, y)) != 255)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y
                                                     << ") has alpha " << qAlpha(tiled.pixel(x, y));
            if (Rgb(tiled, x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") in cell (" << y / 16 << ", " << x / 16
                       << "): Tiled shows " << Colour(Rgb(tiled, x, y)) << ", expected "
                       << Colour(want) << " (tile " << Colour(tile) << ", piece " << Colour(piece)
                       << ", the editor " << Colour(editor) << ")";
        }
    return ::testing::AssertionSuccess();
}

// The pieces' layer alone, as Tiled draws it (with its alpha): nothing on a cell of code 0;
// elsewhere the piece, its white transparent, so that over white it is render --layers bg.
inline ::testing::AssertionResult ShowsThePieces(const QImage& tiledLayer, const QImage& pieces,
                                                 const Level& level) {
    const QImage layer = tiledLayer.convertToFormat(QImage::Format_ARGB32);
    if (layer.size() != pieces.size()) return ::testing::AssertionFailure() << "other sizes";
    const QImage page = OverWhite(layer);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const bool empty = CodeAt(level, x, y) == kEmptyPieceCode;
            const bool clear = empty || Rgb(pieces, x, y) == kWhite;
            if (qAlpha(layer.pixel(x, y)) != (clear ? 0 : 255))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") has alpha " << qAlpha(layer.pixel(x, y))
                       << (empty ? " in an empty cell" : "");
            if (!empty && Rgb(page, x, y) != Rgb(pieces, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << Colour(Rgb(page, x, y))
                       << " over white, render draws " << Colour(Rgb(pieces, x, y));
        }
    return ::testing::AssertionSuccess();
}

// Tiled's tmxrasterizer on the map in workDir, held to what render drew of its level: the
// whole picture is the editor's but where Tiled's alpha and the editor's AND differ (those
// pixels counted and printed, headed by who drew the map), the foreground alone is render's,
// and so are the pieces alone. Gives the counts for the caller's own checks of them.
inline Composition ExpectTiledDrawsAsRender(const QString& workDir, const QString& map,
                                            const LayerPictures& ours, const Level& level,
                                            const char* drawnBy) {
    const QString rasterizer = QStandardPaths::findExecutable(QStringLiteral("tmxrasterizer"));
    auto theirs = [&](const QStringList& layer) {
        const Ran r = RunTiled(rasterizer, layer + QStringList{map, "theirs.png"}, workDir);
        EXPECT_EQ(r.status, 0) << r;
        return QImage(QDir(workDir).filePath("theirs.png")).convertToFormat(QImage::Format_ARGB32);
    };
    Composition found;
    EXPECT_TRUE(DrawsAsTheEditor(theirs({}), ours, level, found));
    std::cout << drawnBy << " against render: a grey piece pixel over the other grey "
              << found.greyOverGrey << " times, over black " << found.greyOverBlack
              << " times; every other pixel is the editor's\n";
    // The foreground alone, opaque: its white is the blank tile's, white in the editor.
    EXPECT_EQ(theirs({"--show-layer", "foreground"}),
              ours.tiles.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(ShowsThePieces(theirs({"--show-layer", "background"}), ours.pieces, level));
    return found;
}

}  // namespace vorin::testing
