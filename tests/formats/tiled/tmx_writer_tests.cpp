// The Tiled map as the writer lays it out, and what it refuses.
#include <gtest/gtest.h>

#include <cstdint>

#include "TmxFixtures.h"

namespace vorin::tmx {
namespace {

TEST(TmxWrite, LaysOutTheMapAsTiledDoes) {
    auto level = WrittenLevel();
    auto map =
        WriteTmx(*level, "a<&\"b", "Castle", 12, {"tiles 5.png", "pieces.png", "unknown.png"});
    ASSERT_TRUE(map) << map.error().toStdString();
    EXPECT_EQ(MapText(*map), kWrittenMap);
}

// The unknown tileset comes only with a value past the set's tiles or past the pieces, in
// the level's size; background code 0 is no piece, an empty cell.
TEST(TmxWrite, HasTheMarkersOnlyWhenAValueNeedsThem) {
    const struct {
        const char* what;
        std::uint8_t foreground;
        std::uint8_t background;
        int tiles;
        bool markers;
    } cases[] = {
        {"the set's last tile, the last piece", 64, 61, 65, false},
        {"a tile past the set", 65, 61, 65, true},
        {"a code past the pieces", 64, 62, 65, true},
        {"a set of the blank alone, no piece", 0, 0, 1, false},
        {"195 with a set of all values", 195, 3, 196, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = NewLevel(2, 3);
        level->foreground[1][2] = c.foreground;
        level->background[0][1] = c.background;
        level->foreground[2][0] = 195;  // outside the level: no value of the map
        level->background[1][3] = 195;
        EXPECT_EQ(NeedsMarkerTileset(*level, c.tiles), c.markers);
        auto map = WriteTmx(*level, "x", "Forest", c.tiles, kImages);
        ASSERT_TRUE(map) << map.error().toStdString();
        EXPECT_EQ(MapText(*map).contains("name=\"unknown\""), c.markers);
        EXPECT_EQ(MapText(*map).contains("unknown.png"), c.markers);
        auto read = ReadTmx(*map, NoTsx);
        ASSERT_TRUE(read) << read.error().toStdString();
        level->foreground[2][0] = 0;
        level->background[1][3] = 0;
        EXPECT_TRUE(read->level == *level);
    }
}

// Sizes at the limits, every value 0..195 in both layers, names that need escaping.
TEST(TmxWrite, ReadsBackTheSameLevel) {
    struct Case {
        int rows;
        int cols;
        QString name;
        int tiles;  // of the foreground tileset: the rest goes through the markers
    };
    const Case cases[] = {{1, 1, "", 1},
                          {1, 1001, "lvl1", 65},
                          {1001, 1, "a\tb\nc\r", 196},
                          {14, 14, " <&'\"> ", 1},
                          {1001, 1001, QString::fromUtf8("Zürich"), 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        auto level = NewLevel(c.rows, c.cols);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) {
                level->foreground[r][col] = static_cast<std::uint8_t>((r * c.cols + col) % 196);
                level->background[r][col] = static_cast<std::uint8_t>(195 - (r + col * 3) % 196);
            }
        level->tileSet = static_cast<std::uint8_t>(c.rows % 10);
        level->headerWords = {-1, static_cast<std::int16_t>(c.cols)};
        level->headerBytes[1] = 200;
        auto map = WriteTmx(*level, c.name, "Forest", c.tiles, kImages);
        ASSERT_TRUE(map) << map.error().toStdString();
        auto read = ReadTmx(*map, NoTsx);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_TRUE(read->level == *level);
        EXPECT_EQ(read->name, c.name);
    }
}

// A level read from a file can hold what a map cannot: nothing is written then.
TEST(TmxWrite, RefusesWhatTheMapCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(Level&);
        QString name;
        const char* message;
    };
    const Case cases[] = {
        {"foreground value 196", [](Level& l) { l.foreground[1][2] = 196; }, "x",
         "layer \"foreground\", row 1, column 2: value 196 is above 195"},
        {"background value 255", [](Level& l) { l.background[0][0] = 255; }, "x",
         "layer \"background\", row 0, column 0: value 255"},
        {"too many rows", [](Level& l) { l.lastRow = 1001; }, "x", "last row 1001"},
        {"negative column", [](Level& l) { l.lastCol = -1; }, "x", "column -1"},
        {"tile set 10", [](Level& l) { l.tileSet = 10; }, "x", "tile set 10"},
        {"control character", [](Level&) {}, QString("a") + QChar(1), "character U+0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = NewLevel(2, 3);
        level->foreground[1][3] = 250;  // outside the level: not written, not refused
        c.spoil(*level);
        auto map = WriteTmx(*level, c.name, "Forest", 65, kImages);
        ASSERT_FALSE(map);
        EXPECT_TRUE(map.error().contains(QLatin1String(c.message))) << map.error().toStdString();
    }
    for (const int tiles : {0, 197}) {
        auto map = WriteTmx(*NewLevel(2, 3), "x", "Forest", tiles, kImages);
        ASSERT_FALSE(map);
        EXPECT_EQ(map.error(),
                  QStringLiteral("a foreground tileset of %1 tiles is outside 1..196").arg(tiles));
    }
}

}  // namespace
}  // namespace vorin::tmx
