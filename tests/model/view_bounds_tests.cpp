// The rule all of the play-field editing rests on: which view cells may be edited.
#include "EditingFixture.h"
#include "model/ViewBounds.h"

namespace vorin::testing {
namespace {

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
