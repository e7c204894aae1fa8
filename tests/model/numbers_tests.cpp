// The number test and conversion that the size boxes and the file-name check lean on.
#include <gtest/gtest.h>

#include "model/Numbers.h"

namespace vorin {
namespace {

TEST(Numbers, TestAndConversionTable) {
    const struct {
        const char* text;
        bool numeric;
        int converted;  // -99999: not a 16-bit integer
    } cases[] = {
        {"12", true, 12},           {"-3", true, -3},         {"2.5", true, 2},
        {"3.5", true, 4},           {"-2.5", true, -2},       {"1e2", true, 100},
        {"  7 ", true, 7},          {"32767.4", true, 32767}, {"32767.5", true, -99999},
        {"-32768.5", true, -32768}, {"9e9", true, -99999},    {"", false, 0},
        {"   ", false, 0},          {"abc", false, 0},        {"12a", false, 0},
        {"1 2", false, 0},          {"nan", false, 0},        {"inf", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ParseNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(value.has_value(), c.numeric);
        EXPECT_EQ(IsNumeric(QString::fromLatin1(c.text)), c.numeric);
        if (!value) continue;
        const auto converted = ToInteger16(*value);
        if (c.converted == -99999)
            EXPECT_FALSE(converted.has_value());
        else
            EXPECT_EQ(converted, std::optional<std::int16_t>(c.converted));
    }
}

}  // namespace
}  // namespace vorin
