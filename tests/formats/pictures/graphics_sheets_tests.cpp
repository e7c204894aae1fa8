// The picture sheets and their manifest as values: pixels to plane words by the
// colour table read backwards, and the manifest as an artist may leave it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/pictures/GraphicsSheets.h"

namespace vorin::testing {
namespace {

constexpr Shades kGreys = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};

// A sheet of columns x rows cells, white.
PngPixels WhiteSheet(int columns, int rows) {
    PngPixels sheet;
    sheet.width = columns * 16;
    sheet.height = rows * 16;
    sheet.pixels.assign(static_cast<std::size_t>(columns * rows) * 256, 0xFFFFFFFF);
    return sheet;
}

TEST(GraphicsSheets, PixelsBecomePlaneBitsByTheColourTableReadBackwards) {
    // Two cells side by side: the sheet's own width decides the cells of a row.
    PngPixels sheet = WhiteSheet(2, 1);
    Argb* row0 = sheet.pixels.data() + 16;  // cell 1, top row
    row0[0] = 0xFF000000;                   // A and B
    row0[1] = 0xFF555555;                   // B
    row0[2] = 0xFFAAAAAA;                   // A
    row0[3] = 0x00000000;                   // transparent: neither
    row0[15] = 0xFF000000;
    sheet.pixels[15 * 32 + 0] = 0xFFAAAAAA;  // cell 0, bottom row, leftmost
    SheetSprites out;
    ASSERT_TRUE(ReadSheet(sheet, 2, kGreys, ShadeMatch::Exact, out).has_value());
    EXPECT_EQ(static_cast<std::uint16_t>(out.planeA[1][0]), 0xA001);
    EXPECT_EQ(static_cast<std::uint16_t>(out.planeB[1][0]), 0xC001);
    EXPECT_EQ(static_cast<std::uint16_t>(out.planeA[0][15]), 0x8000);
    EXPECT_EQ(out.planeB[0][15], 0);
    EXPECT_EQ(out.planeA[0][0], 0);
    EXPECT_EQ(out.moved, 0);
}

TEST(GraphicsSheets, NearestTakesTheShadeOfNearestLightnessAndCountsTheMoves) {
    PngPixels sheet = WhiteSheet(1, 1);
    sheet.pixels[0] = 0xFF101010;  // near black
    sheet.pixels[1] = 0xFF6A6A6A;  // 106: nearer 85 than 170
    sheet.pixels[2] = 0x80000000;  // half black over white: 127, nearer 85
    sheet.pixels[3] = 0xFFFF0000;  // pure red, lightness 76: dark grey
    sheet.pixels[4] = 0x00FF0000;  // transparent: white, not moved
    SheetSprites exact;
    const auto refused = ReadSheet(sheet, 1, kGreys, ShadeMatch::Exact, exact);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().startsWith("the pixel at x 0, y 0 is #101010, not one of"))
        << refused.error().toStdString();
    SheetSprites out;
    ASSERT_TRUE(ReadSheet(sheet, 1, kGreys, ShadeMatch::Nearest, out).has_value());
    EXPECT_EQ(static_cast<std::uint16_t>(out.planeA[0][0]), 0x8000);
    EXPECT_EQ(static_cast<std::uint16_t>(out.planeB[0][0]), 0xF000);
    EXPECT_EQ(out.moved, 4);
}

TEST(GraphicsSheets, AManifestAsAnArtistLeavesItReadsWhole) {
    const std::string json = R"({
        "pieces": {"count": 62, "sheet": "art/p.png", "note": "kept by hand"},
        "tileSets": [{"sheet": "a.png", "count": 100}, {"name": "Mine", "sheet": "b.png", "count": 1}],
        "shades": ["#102030", "#405060", "#708090", "#FFFFFF"],
        "variable": "vrnx", "folder": "main", "comment": "two\u0000\u00e9"
    })";
    const auto m =
        ParseManifest(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    ASSERT_TRUE(m.has_value()) << m.error().toStdString();
    ASSERT_EQ(m->tileSets.size(), 2u);
    EXPECT_EQ(m->tileSets[0].sheet, "a.png");
    EXPECT_EQ(m->tileSets[0].count, 100);
    EXPECT_EQ(m->tileSets[1].name, "Mine");
    EXPECT_EQ(m->piecesSheet, "art/p.png");
    EXPECT_EQ(m->shades, (Shades{0xFF102030, 0xFF405060, 0xFF708090, 0xFFFFFFFF}));
    EXPECT_EQ(m->names.comment, std::string("two\0\xE9", 5));
    EXPECT_EQ(m->names.folder, "main");
}

}  // namespace
}  // namespace vorin::testing
