// The whole-level render as palette indices: the same pixels as the 32-bit drawing of the
// same level, for every choice of layers, scale and grid.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "model/Level.h"
#include "render/Graphics.h"
#include "render/LevelRender.h"
#include "render/PngRows.h"

namespace vorin {
namespace {

constexpr int kTileSet = 3;
constexpr int kTiles = 40;

// A pattern of four colours that differs from picture to picture, so that a block taken
// from the wrong pair, row or offset shows.
QImage Pattern(int n, const std::array<QRgb, 4>& colours) {
    QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
            image.setPixel(x, y, colours[static_cast<std::size_t>((x * (n % 5 + 1) + y * n) % 4)]);
    return image;
}

std::unique_ptr<Graphics> PatternGraphics() {
    auto gfx = std::make_unique<Graphics>();
    gfx->tileCounts[kTileSet] = kTiles;
    const std::array<QRgb, 4> tiles = {qRgb(255, 255, 255), qRgb(200, 120, 40), qRgb(90, 0, 250),
                                       qRgb(0, 0, 0)};
    const std::array<QRgb, 4> pieces = {qRgb(255, 255, 255), qRgb(60, 250, 130), qRgb(170, 85, 15),
                                        qRgb(33, 66, 99)};
    for (int n = 0; n <= kTiles; ++n) gfx->pictures[n][kTileSet] = Pattern(n, tiles);
    for (int n = 0; n <= kPieceCount; ++n) gfx->pictures[n][kPieceSet] = Pattern(n + 3, pieces);
    return gfx;
}

// Every kind of cell: blank tiles and code 0, tiles and pieces, values with no picture.
std::unique_ptr<Level> MixedLevel() {
    auto level = std::make_unique<Level>();
    level->lastRow = 6;
    level->lastCol = 8;
    level->tileSet = kTileSet;
    for (int r = 0; r <= level->lastRow; ++r)
        for (int c = 0; c <= level->lastCol; ++c) {
            const int i = r * (level->lastCol + 1) + c;
            level->foreground[r][c] = static_cast<std::uint8_t>(i * 37 % 256);
            level->background[r][c] = static_cast<std::uint8_t>(i * 53 % 256);
        }
    return level;
}

// The picture as the 32-bit drawing gives it, scaled.
std::vector<QRgb> PixelsOf(const Level& level, const Graphics& gfx, const RenderOptions& options) {
    std::vector<QRgb> pixels;
    const int width = static_cast<int>(RenderedSize(level, options).width) / options.scale;
    RenderLevelRows(level, gfx, options,
                    [&](const QRgb* row) {
                        std::vector<QRgb> scaled;
                        for (int x = 0; x < width; ++x)
                            scaled.insert(scaled.end(), options.scale, row[x]);
                        for (int k = 0; k < options.scale; ++k)
                            pixels.insert(pixels.end(), scaled.begin(), scaled.end());
                        return true;
                    },
                    {});
    return pixels;
}

TEST(LevelRender, IndicesShowThePixelsOfTheDrawing) {
    const auto gfx = PatternGraphics();
    const auto level = MixedLevel();
    for (const RenderLayers layers :
         {RenderLayers::Both, RenderLayers::Foreground, RenderLayers::Background})
        for (const int scale : {1, 3})
            for (const bool grid : {false, true}) {
                const RenderOptions options{layers, scale, grid};
                SCOPED_TRACE(testing::Message() << "layers " << static_cast<int>(layers)
                                                << ", scale " << scale << ", grid " << grid);
                const auto colours = RenderColours(*gfx, level->tileSet, options);
                ASSERT_TRUE(colours);
                ASSERT_TRUE(DrawnFromSprites(*gfx, level->tileSet, options));
                const auto width = static_cast<std::size_t>(RenderedSize(*level, options).width);
                std::vector<QRgb> shown;
                const IndexRowsEnd end =
                    RenderLevelIndexRows(*level, *gfx, options, *colours,
                                         [&](const std::uint8_t* row) {
                                             for (std::size_t x = 0; x < width; ++x)
                                                 shown.push_back((*colours)[row[x]]);
                                             return true;
                                         },
                                         {});
                EXPECT_EQ(end, IndexRowsEnd::Done);
                EXPECT_TRUE(shown == PixelsOf(*level, *gfx, options));
            }
}

TEST(LevelRender, IndicesEndAtAColourOutsideThePaletteOrWhenTheRowsAreRefused) {
    const auto gfx = PatternGraphics();
    const auto level = MixedLevel();
    const RenderOptions options;
    std::vector<QRgb> colours = RenderColours(*gfx, level->tileSet, options).value();
    int rows = 0;
    const auto refuseThird = [&rows](const std::uint8_t*) { return ++rows < 3; };
    EXPECT_EQ(RenderLevelIndexRows(*level, *gfx, options, colours, refuseThird, {}),
              IndexRowsEnd::Stopped);
    EXPECT_EQ(rows, 3);

    colours.pop_back();
    const auto take = [](const std::uint8_t*) { return true; };
    EXPECT_EQ(RenderLevelIndexRows(*level, *gfx, options, colours, take, {}),
              IndexRowsEnd::OutsidePalette);

    // A picture that is not a sprite cannot be a block.
    gfx->pictures[5][kTileSet] = QImage(8, 8, QImage::Format_RGB32);
    EXPECT_FALSE(DrawnFromSprites(*gfx, level->tileSet, options));
    EXPECT_TRUE(DrawnFromSprites(*gfx, level->tileSet, {RenderLayers::Background, 1, false}));
}

}  // namespace
}  // namespace vorin

namespace vorin {
namespace {

// A palette that names a colour twice still gives every pixel its colour: the rows are
// written at once, each pixel through the first index of its colour.
TEST(ScaledRowsTest, APaletteThatNamesAColourTwiceStillWritesTheRows) {
    const std::vector<QRgb> palette{0xff102030u, 0xffa0b0c0u, 0xff102030u};
    std::vector<std::uint8_t> bytes;
    auto png = PngRowWriter::Start(
        [&](std::span<const std::uint8_t> b) -> std::optional<QString> {
            bytes.insert(bytes.end(), b.begin(), b.end());
            return std::nullopt;
        },
        4, 2, palette);
    ASSERT_TRUE(png) << png.error().toStdString();
    ScaledRows rows(**png, 2, 2, palette);
    const QRgb row[] = {0xff102030u, 0xffa0b0c0u};
    ASSERT_TRUE(rows.write(row));
    ASSERT_TRUE((*png)->finish());
    const auto decoded = DecodePng(bytes);
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    EXPECT_EQ(decoded->at(0, 0), 0xff102030u);
    EXPECT_EQ(decoded->at(1, 1), 0xff102030u);
    EXPECT_EQ(decoded->at(2, 0), 0xffa0b0c0u);
    EXPECT_EQ(decoded->at(3, 1), 0xffa0b0c0u);
}

}  // namespace
}  // namespace vorin
