// The two rules all of the play-field editing rests on: which view cell a
// pointer coordinate falls in, and which view cells may be edited.
#include <cmath>
#include <limits>

#include "EditingFixture.h"
#include "model/RectangleCopy.h"

namespace vorin::testing {
namespace {

struct TwipsCase {
    float twips;
    int cell;
};

TEST(CellFromTwips, CellsBeginJustAfterEachMultipleOf255) {
    const float inf = std::numeric_limits<float>::infinity();
    const TwipsCase cases[] = {
        {0, -1},
        {0.25f, 0},
        {1, 0},
        {254.5f, 0},
        {255, 0},
        {255.5f, 1},
        {256, 1},
        {510, 1},
        {511, 2},
        {8160, 31},
        {8161, 32},
        {8295, 32},
        {6120, 23},
        {6121, 24},
        {-1, -1},
        {-254, -1},
        {-255, -2},
        {-255.5f, -2},
        {-256, -2},
        // Coordinates where v / 255 + 1 ends in exactly one half.
        {127.5f, 0},
        {382.5f, 1},
        {-127.5f, -1},
        {-382.5f, -2},
        // The ends of the 16-bit arithmetic.
        {32512, 127},
        {-32768, -129},
        {-33022, -130},
        // Beyond it: clamped to cells no brush offset brings into the view.
        {32767, 127},
        {40000, 127},
        {1e9f, 127},
        {inf, 127},
        {-33023, -130},
        {-40000, -130},
        {-1e9f, -130},
        {-inf, -130},
        {std::numeric_limits<float>::quiet_NaN(), -130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(CellFromTwips(c.twips), c.cell);
    }
}

TEST(CellFromTwips, EqualsCeilingMinusOneOverTheWhole16BitRange) {
    // Every quarter twip, so halves, exact multiples and their neighbours all come up.
    for (int q = -33022 * 4; q <= 32512 * 4; ++q) {
        const float v = q / 4.0f;
        const int expected = static_cast<int>(std::ceil(q / (4.0 * 255))) - 1;
        if (CellFromTwips(v) != expected) {
            ADD_FAILURE() << "v = " << v << ": " << CellFromTwips(v) << " instead of " << expected;
            break;
        }
    }
}

TEST(CornerFromTwips, RoundsHalfToEvenAndSaturatesTo16Bits) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float twips;
        int corner;
    } cases[] = {
        {0, 0},           {0.5f, 0},           {1.5f, 2},
        {2.5f, 2},        {2.6f, 3},           {-0.5f, 0},
        {-1.5f, -2},      {-2.5f, -2},         {1000.5f, 1000},
        {1001.5f, 1002},  {32767, 32767},      {32767.5f, 32767},
        {40000, 32767},   {1e9f, 32767},       {inf, 32767},
        {-32768, -32768}, {-32768.5f, -32768}, {-32769, -32768},
        {-1e9f, -32768},  {-inf, -32768},      {std::numeric_limits<float>::quiet_NaN(), -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(CornerFromTwips(c.twips), c.corner);
    }
}

TEST(EditableWindow, IsTheViewClippedToTheLevel) {
    Level level;
    const struct {
        std::int16_t lastRow, lastCol;
        int lastViewRow, lastViewCol;
    } sizes[] = {
        {0, 0, 0, 0}, {10, 5, 10, 5}, {23, 31, 23, 31}, {24, 32, 23, 31}, {1000, 1000, 23, 31}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.lastRow << " x " << s.lastCol);
        level.lastRow = s.lastRow;
        level.lastCol = s.lastCol;
        EXPECT_EQ(LastViewRow(level), s.lastViewRow);
        EXPECT_EQ(LastViewCol(level), s.lastViewCol);
        EXPECT_TRUE(IsEditable(level, 0, 0));
        EXPECT_TRUE(IsEditable(level, s.lastViewRow, s.lastViewCol));
        EXPECT_FALSE(IsEditable(level, s.lastViewRow + 1, 0));
        EXPECT_FALSE(IsEditable(level, 0, s.lastViewCol + 1));
        EXPECT_FALSE(IsEditable(level, -1, 0));
        EXPECT_FALSE(IsEditable(level, 0, -1));
    }
}

}  // namespace
}  // namespace vorin::testing
