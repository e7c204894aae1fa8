// The run-length codes of a layer: counting, writing and reading.
#include <functional>
#include <random>

#include "LevelFixtures.h"
#include "formats/ti89/LevelCodes.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// The last row and column are indexes, so 0 and 55 mean 56 cells. The count is of codes, not
// bytes: 37 03 3F is two codes in three bytes.
struct EncodeCase {
    const char* what;
    std::int16_t lastRow;
    std::int16_t lastCol;
    std::function<std::uint8_t(int row, int col)> cell;
    const char* codes;
    std::int32_t count;
};

// Two or more equal cells become a length of at most 55 (37 hex) and the value; a lone cell
// becomes its value plus 3C hex. So 56 cells of 3 give 37 03, then 3F for the cell left over. The
// largest lone value is 195, as 195 + 60 = 255 still fits a byte.
TEST(LevelCodes, EncodesLayersIntoTheExpectedBytes) {
    const std::vector<EncodeCase> cases = {
        {"one cell of 7", 0, 0, [](int, int) { return 7; }, "43", 1},
        {"2 x 2 of 5: the run crosses the row end", 1, 1, [](int, int) { return 5; }, "04 05", 1},
        {"0 at (0, 0), 1 elsewhere", 1, 1, [](int r, int c) { return r + c > 0 ? 1 : 0; },
         "3C 03 01", 2},
        {"56 cells of 3", 0, 55, [](int, int) { return 3; }, "37 03 3F", 2},
        {"55 cells of 0", 0, 54, [](int, int) { return 0; }, "37 00", 1},
        {"57 cells of 2", 0, 56, [](int, int) { return 2; }, "37 02 02 02", 2},
        {"110 cells of 4", 0, 109, [](int, int) { return 4; }, "37 04 37 04", 2},
        {"111 cells of 4", 0, 110, [](int, int) { return 4; }, "37 04 37 04 40", 3},
        {"110 cells over two rows", 1, 54, [](int, int) { return 4; }, "37 04 37 04", 2},
        {"195, the largest single value", 0, 1, [](int, int c) { return c ? 195 : 9; }, "45 FF", 2},
        {"a run of any value, 250 included", 0, 2, [](int, int) { return 250; }, "03 FA", 1},
        // Changes at columns 17 and 33 and a stretch over the row end: the scan looks
        // at the cells in blocks, so every offset inside a block must be found.
        {"stretches of 17, 16, 7 + 3", 1, 39,
         [](int r, int c) {
             return r ? (c < 3 ? 3 : 8) : (c < 17 ? 1 : c < 33 ? 2 : 3);
         },
         "11 01 10 02 0A 03 25 08", 4},
        {"every cell different", 0, 3, [](int, int c) { return c; }, "3C 3D 3E 3F", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cells outside the level hold another value: none of them may be read.
        Level level;
        FillLayers(level, 77, 77);
        for (int r = 0; r <= c.lastRow; ++r)
            for (int col = 0; col <= c.lastCol; ++col) level.foreground[r][col] = c.cell(r, col);

        const LayerCodeSize size = CountLayerCodes(level.foreground, c.lastRow, c.lastCol);
        ByteWriter out;
        WriteLayerCodes(out, level.foreground, c.lastRow, c.lastCol);
        EXPECT_EQ(out.bytes(), Hex(c.codes));
        EXPECT_EQ(size.codes, c.count);
        // Counting and writing are separate calls and must agree, or a length worked out by
        // counting would not match the codes written.
        EXPECT_EQ(size.bytes, static_cast<std::int32_t>(out.size()));
    }
}

TEST(LevelCodes, CountingPassesAddToEncodedLengthAndNameTheFirstUnstorableCell) {
    Level level;
    SetWorkedExample(level);
    // The level data around the codes takes 23 bytes: 4 of signature, 4 of words, 6 of kept bytes,
    // 1 of tile set, 4 of size and two code counts of 2. The passes add bytes, not codes: one run
    // adds 2, then a run and a lone cell add 3, which gives the 28 (1C hex) of the worked example.
    std::int32_t encodedLength = 23;
    EXPECT_EQ(MeasureForeground(level, encodedLength).codes, 1);
    EXPECT_EQ(encodedLength, 25);
    EXPECT_EQ(MeasureBackground(level, encodedLength).codes, 2);
    EXPECT_EQ(encodedLength, 28);

    level.lastRow = 3;
    level.lastCol = 3;
    // This cell is set first, yet the report follows the scan, row by row, so (1, 2) is named
    // before (2, 0).
    level.foreground[2][0] = 250;
    level.foreground[1][2] = 196;
    level.foreground[1][3] = 196;  // in a run, but still not a value of a level
    const auto size = CountLayerCodes(level.foreground, level.lastRow, level.lastCol);
    ASSERT_TRUE(size.unstorableCell.has_value());
    EXPECT_EQ(size.unstorableCell->row, 1);
    EXPECT_EQ(size.unstorableCell->col, 2);
    EXPECT_FALSE(CountLayerCodes(level.background, 3, 3).unstorableCell.has_value());
}

struct DecodeCase {
    const char* what;
    const char* stream;  // CodeCount and codes
    // The reader gets the last column, which tells it where to go on to the next row, but no last
    // row. That is why codes past the level go on into the rows below.
    std::int16_t lastCol;
    // Expected: n cells of value v from (row, col) along the row; every other cell stays 0xAA.
    std::vector<std::tuple<int, int, int, std::uint8_t>> runs;
};

// A first byte below 3C hex is a run length with its value in the next byte; from 3C on it is one
// cell of that byte less 3C. A length of 0 still uses up its value byte.
TEST(LevelCodes, DecodesCodesIntoCellsInScanOrder) {
    const std::vector<DecodeCase> cases = {
        {"00 09 places nothing", "00 01 00 09", 1, {}},
        {"01 09 places one cell", "00 01 01 09", 1, {{0, 0, 1, 9}}},
        {"3C is one cell of 0", "00 01 3C", 1, {{0, 0, 1, 0}}},
        {"a run crosses the row end", "00 01 05 03", 1, {{0, 0, 2, 3}, {1, 0, 2, 3}, {2, 0, 1, 3}}},
        {"codes short of a 2 x 2 level keep the rest",
         "00 02 41 3E",
         1,
         {{0, 0, 1, 5}, {0, 1, 1, 2}}},
        {"codes past the level go on below it",
         "00 01 06 07",
         1,
         {{0, 0, 2, 7}, {1, 0, 2, 7}, {2, 0, 2, 7}}},
        {"a run of 59, which no writer emits", "00 01 3B 08", 58, {{0, 0, 59, 8}}},
        {"a negative CodeCount reads no code", "FF FF 43", 1, {}},
        {"bytes after the counted codes are not read", "00 01 43 43 43", 1, {{0, 0, 1, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer;
        // No case places AA, so comparing whole layers finds a stray write as well as a missing
        // one.
        layer.fill(0xAA);
        Layer expected = layer;
        for (auto [r, col, n, v] : c.runs) std::fill_n(&expected[r][col], n, v);

        const auto bytes = Hex(c.stream);
        ByteReader in(bytes);
        const auto read = ReadLayerCodes(in, layer, c.lastCol);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(layer == expected);
        // The count comes back as read, high byte first and signed: FF FF gives -1, which is not
        // an error.
        EXPECT_EQ(*read, static_cast<std::int16_t>(bytes[0] << 8 | bytes[1]));
    }
}

TEST(LevelCodes, RefusesStreamsThatEndEarlyOrRunPastRow1000) {
    using Kind = LayerCodeError::Kind;
    // One column: 18 runs of 55 and one of 11 fill rows 0..1000 exactly.
    const std::string fullColumn = "00 13" + RepeatHex("37 07", 18) + "0B 07";
    // The count goes up to 20 (14 hex) for one more lone cell. The code index starts from zero, so
    // this twentieth code is reported as 19.
    const std::string overColumn = "00 14" + RepeatHex("37 07", 18) + "0B 07 43";
    const struct {
        const char* what;
        std::string stream;
        std::optional<Kind> error;
        std::int32_t codeIndex;
    } cases[] = {
        {"no CodeCount", "", Kind::CountCut, 0},
        {"half a CodeCount", "00", Kind::CountCut, 0},
        {"fewer codes than counted", "00 02 43", Kind::CodesCut, 1},
        {"a run without its value", "00 01 05", Kind::CodesCut, 0},
        {"rows 0..1000 filled", fullColumn, std::nullopt, 0},
        {"one cell below row 1000", overColumn, Kind::PastLayer, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer;
        const auto bytes = Hex(c.stream);
        ByteReader in(bytes);
        const auto read = ReadLayerCodes(in, layer, 0);
        if (!c.error) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(layer[1000][0], 7);
            continue;
        }
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, *c.error);
        EXPECT_EQ(read.error().codeIndex, c.codeIndex);
    }
}

// Levels of many sizes made of stretches whose lengths sit around the run
// limit survive a save and a load, with the kept values.
TEST(LevelCodes, GeneratedLevelsSurviveEncodeAndDecode) {
    // The fixed seed and plain remainders, in place of library distributions, give the same levels
    // on each run, so the traced n is enough to find a failing one again.
    std::mt19937 rng(20240611);
    const int lengths[] = {1, 2, 3, 53, 54, 55, 56, 57, 109, 110, 111, 165, 166};
    Level level;
    Level before;
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        // Small, middling and long thin levels; a layer can hold about 450,000
        // cells within 32767 bytes, so the large ones stay near 250,000 cells.
        const int kind = n % 4;
        auto side = [&](int max) { return static_cast<std::int16_t>(rng() % (max + 1)); };
        // Both sides are last indexes, from 0 up. The bound on b keeps (a + 1) x (b + 1) within
        // 250000: for a = 1000, 250000 / 1001 gives 249, so b is at most 248.
        std::int16_t a = kind == 0 ? side(3) : kind == 1 ? side(60) : side(1000);
        std::int16_t b = kind == 0   ? side(3)
                         : kind == 1 ? side(60)
                                     : side(std::min(1000, 250000 / (a + 1) - 1));
        // Tries the tallest shape at its full width whatever the generator gives: 1001 x 249 =
        // 249249 cells.
        if (n == 2) a = 1000, b = 248;
        level.lastRow = kind == 3 ? b : a;
        level.lastCol = kind == 3 ? a : b;
        level.tileSet = static_cast<std::uint8_t>(rng() % 10);
        level.headerWords = {static_cast<std::int16_t>(rng()), static_cast<std::int16_t>(rng())};
        level.headerBytes[0] = static_cast<std::uint8_t>(rng());
        level.headerBytes[1] = static_cast<std::uint8_t>(rng());
        level.headerBytes[2] = static_cast<std::uint8_t>(rng());
        FillLayers(level, 201, 202);  // outside the level: values no save would accept

        const long cells = (level.lastRow + 1L) * (level.lastCol + 1L);
        const long longest = std::max(200L, cells / 150);
        for (Layer* layer : {&level.foreground, &level.background}) {
            long i = 0;
            while (i < cells) {
                // Two draws in three or so take a length from the list, the others one from 1 to
                // the longest. A stretch of 166 cells on its own needs three runs of 55 and a lone
                // cell. Stretches may cross row ends, and the last is cut at the level's last
                // cell.
                const long len = rng() % 3 ? lengths[rng() % std::size(lengths)]
                                           : 1 + static_cast<long>(rng() % longest);
                const auto value = static_cast<std::uint8_t>(rng() % 196);
                for (long k = 0; k < len && i < cells; ++k, ++i)
                    (*layer)[i / (level.lastCol + 1)][i % (level.lastCol + 1)] = value;
            }
        }
        before = level;

        const auto encoded = EncodeLevelFile(level, "gen");
        ASSERT_TRUE(encoded.has_value()) << encoded.error().toStdString();
        // The other 90 bytes are the header of 86, the data length word and the checksum, which
        // the encoded length leaves out.
        EXPECT_EQ(encoded->bytes.size(), static_cast<std::size_t>(encoded->encodedLength) + 90);

        // Decode over layers that differ everywhere, then compare the level's cells.
        Level decoded;
        FillLayers(decoded, 9, 9);
        // Starts with the same 9s and then receives just the level's cells, so comparing whole
        // layers also shows that the load left the cells outside the level alone.
        Level other = decoded;
        auto loaded = DecodeLevelFile(encoded->bytes, decoded);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        EXPECT_EQ(loaded->name, "gen");
        EXPECT_EQ(decoded.lastRow, before.lastRow);
        EXPECT_EQ(decoded.lastCol, before.lastCol);
        EXPECT_EQ(decoded.tileSet, before.tileSet);
        EXPECT_EQ(decoded.headerWords, before.headerWords);
        EXPECT_EQ(decoded.headerBytes[0], before.headerBytes[0]);
        EXPECT_EQ(decoded.headerBytes[1], before.headerBytes[1]);
        EXPECT_EQ(decoded.headerBytes[2], before.headerBytes[2]);
        for (Layer* layer : {&other.foreground, &other.background}) {
            const Layer& from = layer == &other.foreground ? before.foreground : before.background;
            for (int r = 0; r <= before.lastRow; ++r)
                std::copy_n(from[r].begin(), before.lastCol + 1, (*layer)[r].begin());
        }
        EXPECT_TRUE(decoded.foreground == other.foreground);
        EXPECT_TRUE(decoded.background == other.background);
    }
}

}  // namespace
}  // namespace vorin::testing
