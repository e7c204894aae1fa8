// Reading the game's graphics files from their bytes: the tile sets of the main
// file and the background pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GraphicsFiles.h"
#include "TestSupport.h"
#include "formats/pictures/GraphicsFiles.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// Feeds hand-built byte vectors to ParseMainGraphics and ParsePieces and checks the plane words,
// set counts and flags that come back. A main file is a header followed by entries of marker,
// count and sprites, with words high byte first; a piece file is sprites from its first byte, low
// byte first. Helpers vary one well-formed file by a byte at a time, so each case differs in a
// single respect. No state is shared between the tests.
std::vector<std::uint8_t> Plus(std::vector<std::uint8_t> b, std::uint8_t byte) {
    b.push_back(byte);
    return b;
}

// Ten of these are accepted and an eleventh is refused, which makes n the only thing under test.
std::vector<Entry> Sets(int n, int tiles) {
    return std::vector<Entry>(n, Set(tiles));
}

// The counts in file order, so one comparison checks both how many sets were kept and which ones.
std::vector<int> Counts(const MainGraphics& g) {
    std::vector<int> out;
    for (const auto& s : g.sets) out.push_back(s.count);
    return out;
}

TEST(ParseMainGraphics, EntriesUpToTheZeroMarkerBecomeSets) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::vector<int> counts;
        const char* problem;  // a part of the problem text; nullptr: none
        bool truncated;
    };
    const Case cases[] = {
        {"empty file", {}, {}, nullptr, true},
        {"header only, no marker", MainFile({}, false), {}, nullptr, false},
        {"first marker 0", MainFile({{0, 3, 0, 0}, Set(2)}), {}, nullptr, false},
        {"markers 1 and 255", MainFile({Set(2, 1, 1), Set(3, 1, 255)}), {2, 3}, nullptr, false},
        {"entries after a zero marker",
         MainFile({Set(2), {0, 5, 0, 0}, Set(4)}),
         {2},
         nullptr,
         false},
        {"three sets", MainFile({Set(3), Set(1), Set(100)}), {3, 1, 100}, nullptr, false},
        {"no end marker", MainFile({Set(2)}, false), {2}, nullptr, false},
        {"zero marker without count", Plus(MainFile({Set(2)}, false), 0), {2}, nullptr, false},
        {"ten sets", MainFile(Sets(10, 1)), std::vector<int>(10, 1), nullptr, false},
        {"count 0",
         MainFile({Set(2), {1, 0, 0, 0}, Set(3)}),
         {2},
         "tile set 1 says it holds 0 tiles",
         false},
        {"count 101",
         MainFile({Set(2), {1, 101, 101, 0}}),
         {2},
         "tile set 1 says it holds 101 tiles",
         false},
        {"eleventh entry", MainFile(Sets(11, 1)), std::vector<int>(10, 1), "more than 10", false},
        {"ends inside a sprite", Cut(MainFile({Set(2)}, false), 10), {2}, nullptr, true},
        // The missing count reads as 0 and is refused as any count of 0 is.
        {"first marker without count",
         Cut(MainFile({Set(0)}, false), 1),
         {},
         "tile set 0 says it holds 0 tiles",
         false},
        {"marker without count after a set",
         Plus(MainFile({Set(2)}, false), 7),
         {2},
         "tile set 1 says it holds 0 tiles",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MainGraphics g = ParseMainGraphics(c.bytes);
        // Sets read before a refused entry stay in the result: with eleven entries the first ten
        // are still there beside the problem.
        EXPECT_EQ(Counts(g), c.counts);
        if (c.problem) {
            // Stops the whole test when no problem is set, since the next line dereferences it.
            ASSERT_TRUE(g.problem);
            EXPECT_TRUE(g.problem->contains(QLatin1String(c.problem))) << g.problem->toStdString();
        } else {
            // The message is evaluated only when the expectation fails, that is when a problem
            // exists to be dereferenced.
            EXPECT_FALSE(g.problem) << g.problem->toStdString();
        }
        // Truncation is separate from refusal: a file ending inside a sprite is truncated without
        // a problem, while a marker without its count is a problem without truncation.
        EXPECT_EQ(g.truncated, c.truncated);
    }
}

TEST(ParseMainGraphics, SetsBeforeAMarkerWithoutCountAreWhole) {
    const MainGraphics g = ParseMainGraphics(Plus(MainFile({Set(2, 0xBEEF)}, false), 1));
    ASSERT_EQ(Counts(g), std::vector<int>{2});
    for (int n = 0; n < 2; ++n)
        for (int r = 0; r < kSpriteSize; ++r) {
            ASSERT_EQ(g.sets[0].planeA[n][r], static_cast<std::int16_t>(0xBEEF)) << n << "/" << r;
            ASSERT_EQ(g.sets[0].planeB[n][r], static_cast<std::int16_t>(0xBEEF)) << n << "/" << r;
        }
    // The stray marker and its missing count are not words, so the last plane word still stands
    // here.
    EXPECT_EQ(g.lastWordRead, static_cast<std::int16_t>(0xBEEF));
}

TEST(ParseMainGraphics, WordsAreBigEndianSignedAndMissingBytesReadZero) {
    // One set of two sprites: 80 01 / 7F FE in row 0 of sprite 0; the file ends
    // after the first byte of sprite 1's row 0.
    std::vector<std::uint8_t> bytes(86 + 2, 0);
    const auto entry = Hex("01 02 80 01 7F FE");
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    // With the four bytes of row 0 these make 64, which is 16 rows of two 2-byte words: sprite 0
    // is complete.
    bytes.resize(bytes.size() + 60, 0x11);
    bytes.push_back(0xAB);
    const MainGraphics g = ParseMainGraphics(bytes);
    ASSERT_EQ(Counts(g), std::vector<int>{2});
    EXPECT_EQ(g.sets[0].planeA[0][0], -32767);
    EXPECT_EQ(g.sets[0].planeB[0][0], 0x7FFE);
    EXPECT_EQ(g.sets[0].planeA[0][1], 0x1111);
    // The lone byte is the high half, and the missing low half reads as 0.
    EXPECT_EQ(g.sets[0].planeA[1][0], static_cast<std::int16_t>(0xAB00));
    EXPECT_EQ(g.sets[0].planeB[1][15], 0);
    EXPECT_TRUE(g.truncated);
    EXPECT_EQ(g.lastWordRead, 0);  // the last word read, of missing bytes
}

TEST(ParsePieces, SixtyTwoSpritesFromByteZeroLittleEndian) {
    // A piece file that starts with a TI-89 header has it read as sprite rows.
    auto bytes = PieceFile(0);
    const auto start = Hex("2A 2A 54 49 01 80 FF 7F");
    std::copy(start.begin(), start.end(), bytes.begin());
    // 61 sprites of 64 bytes, 15 rows of 4 and the 2 bytes of plane A come to 3904 + 60 + 2 =
    // 3966.
    bytes[3966] = 0x34;  // plane B of piece 61, row 15
    bytes[3967] = 0x12;
    bytes.push_back(0x55);  // past the 62 pieces: not read
    PieceSprites p = ParsePieces(bytes);
    EXPECT_EQ(p.planeA[0][0], 0x2A2A);
    EXPECT_EQ(p.planeB[0][0], 0x4954);
    EXPECT_EQ(p.planeA[0][1], -32767);
    EXPECT_EQ(p.planeB[0][1], 0x7FFF);
    EXPECT_EQ(p.planeB[61][15], 0x1234);
    // The planes have a slot past the last piece; the extra byte must not reach it.
    EXPECT_EQ(p.planeA[62][0], 0);
    EXPECT_FALSE(p.truncated);

    p = ParsePieces(Hex("01 80 02"));
    // The third byte is the low half of plane B's word, so the missing high half leaves 2, not
    // 0x0200.
    EXPECT_EQ(p.planeA[0][0], -32767);
    EXPECT_EQ(p.planeB[0][0], 2);
    EXPECT_EQ(p.planeA[61][15], 0);
    EXPECT_TRUE(p.truncated);
}

}  // namespace
}  // namespace vorin::testing
