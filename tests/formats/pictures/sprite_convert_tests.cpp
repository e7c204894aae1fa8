// Sprite conversion: the two bit planes of each sprite row into one colour index per pixel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "formats/pictures/SpriteConvert.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// One sprite row as 16 colour indices from the leftmost pixel on.
std::vector<std::uint8_t> RowIndices(const PixelBufferGrid& px, int row, int sprite) {
    std::vector<std::uint8_t> out;
    for (int k = 15; k >= 0; --k) out.push_back(px[row][k][sprite]);
    return out;
}

struct RowCase {
    const char* label;
    std::uint16_t a, b;
    const char* indices;  // leftmost pixel first
};

const RowCase kRowCases[] = {
    {"A leftmost, B rightmost", 0x8000, 0x0001, "F7 FF FF FF FF FF FF FF FF FF FF FF FF FF FF 5B"},
    {"both planes full", 0xFFFF, 0xFFFF, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"both planes empty", 0x0000, 0x0000, "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
    {"plane A only", 0xFFFF, 0x0000, "F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7 F7"},
    {"plane B only", 0x0000, 0xFFFF, "5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B 5B"},
    {"sign bit is the leftmost pixel", 0x8001, 0x4000,
     "F7 5B FF FF FF FF FF FF FF FF FF FF FF FF FF F7"},
};

TEST(SpriteConvert, RowsGiveTheColourIndicesOfTheirPlaneBits) {
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.label);
        SpritePlanes a{}, b{};
        a[4][9] = static_cast<std::int16_t>(c.a);
        b[4][9] = static_cast<std::int16_t>(c.b);
        auto pixels = std::make_unique<PixelBufferGrid>();
        ConvertSprites(a, b, 5, *pixels);
        EXPECT_EQ(RowIndices(*pixels, 9, 4), Hex(c.indices));
        EXPECT_EQ(RowIndices(*pixels, 8, 4), std::vector<std::uint8_t>(16, 0xFF));
    }
}

TEST(SpriteConvert, OnlyTheCountedSlotsChange) {
    SpritePlanes a{}, b{};
    auto pixels = std::make_unique<PixelBufferGrid>();
    (*pixels)[0][0][3] = 42;  // left by an earlier, larger set
    b[2][0] = 0x0001;
    ConvertSprites(a, b, 3, *pixels);
    EXPECT_EQ((*pixels)[0][0][0], 255);
    EXPECT_EQ((*pixels)[0][0][2], 91);
    EXPECT_EQ((*pixels)[0][0][3], 42);

    // A count above the buffer's 101 slots converts the 101 and stops there.
    a[0][0] = -1;
    ConvertSprites(a, b, 255, *pixels);
    EXPECT_EQ((*pixels)[0][0][0], 247);
}

}  // namespace
}  // namespace vorin::testing
