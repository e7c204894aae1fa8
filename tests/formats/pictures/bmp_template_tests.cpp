// The template bitmap: how many colour entries its offset stands for, and which
// templates give correct sprite bitmaps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "formats/pictures/BmpTemplate.h"

namespace vorin::testing {
namespace {

using namespace vorin;

TEST(BmpTemplate, ColourEntriesFollowTheRoundedPixelDataOffset) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0},  {50, 0}, {54, 0}, {56, 0},     {58, 1},     {60, 2},           {62, 2},
        {64, 2}, {66, 3}, {68, 4}, {1078, 256}, {1082, 256}, {0xFFFFFFFFu, 256}};
    for (const auto& [offset, entries] : cases)
        EXPECT_EQ(ColourEntryCount(offset), entries) << "offset " << offset;
}

// Template headers written field by field, little-endian, for the checks.
struct TemplateFields {
    const char* type = "BM";
    std::uint32_t offset = 1078;
    std::uint32_t infoSize = 40;
    std::int32_t width = 16, height = 16;
    std::uint16_t planes = 1, bits = 8;
    std::uint32_t compression = 0, coloursUsed = 0;
    std::size_t length = 1334;
};

std::vector<std::uint8_t> TemplateFile(const TemplateFields& f) {
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.push_back(static_cast<std::uint8_t>(f.type[0]));
    b.push_back(static_cast<std::uint8_t>(f.type[1]));
    u32(static_cast<std::uint32_t>(f.length));
    u32(0);
    u32(f.offset);
    u32(f.infoSize);
    u32(static_cast<std::uint32_t>(f.width));
    u32(static_cast<std::uint32_t>(f.height));
    u16(f.planes);
    u16(f.bits);
    u32(f.compression);
    u32(256);
    u32(0);
    u32(0);
    u32(f.coloursUsed);
    u32(0);
    b.resize(f.length, 0x80);
    return b;
}

// A table of `entries` colours that says it uses them all, pixel data right behind it.
TemplateFields ShortTable(std::uint32_t entries) {
    TemplateFields f;
    f.offset = 54 + 4 * entries;
    f.coloursUsed = entries;
    f.length = f.offset + 256;
    return f;
}

TEST(BmpTemplate, OnlyA16By16EightBitBottomUpTemplateIsUsable) {
    struct Case {
        const char* label;
        TemplateFields fields;
        const char* reason;  // nullptr: usable
    };
    auto with = [](auto change) {
        TemplateFields f;
        change(f);
        return f;
    };
    // The sprites use the indices 0, 91, 247 and 255: a table without all of them
    // would show the missing ones black.
    const char* const kIndices = "colour indices 0, 91, 247 and 255";
    const Case cases[] = {
        {"256 entries", {}, nullptr},
        {"256 entries, 256 colours used", ShortTable(256), nullptr},
        {"no pixel data needed", with([](auto& f) { f.length = 1078; }), nullptr},
        {"one entry, one colour used", ShortTable(1), kIndices},
        {"four entries, four colours used", ShortTable(4), kIndices},
        {"255 entries: no white for the blank", ShortTable(255), kIndices},
        {"shorter than the headers", with([](auto& f) { f.length = 40; }), "too short"},
        {"not BM", with([](auto& f) { f.type = "BA"; }), "not a BMP"},
        {"larger info header", with([](auto& f) { f.infoSize = 124; }), "information header"},
        {"32 x 32", with([](auto& f) { f.width = f.height = 32; }), "32 × 32"},
        {"top-down", with([](auto& f) { f.height = -16; }), "top-down"},
        {"24 bits", with([](auto& f) { f.bits = 24; }), "24 bits"},
        {"two planes", with([](auto& f) { f.planes = 2; }), "2 colour planes"},
        {"RLE8", with([](auto& f) { f.compression = 1; }), "compressed"},
        {"offset between entries", with([](auto& f) { f.offset = 56; }), "right behind"},
        {"offset past 256 entries", with([](auto& f) { f.offset = 1082; }), "right behind"},
        {"fewer entries than used", with([](auto& f) { f.offset = 58; }), "header says 256"},
        {"ends in the colour table", with([](auto& f) { f.length = 500; }), "ends inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto problem = TemplateProblem(TemplateFile(c.fields));
        if (!c.reason) {
            EXPECT_FALSE(problem) << problem->toStdString();
        } else {
            ASSERT_TRUE(problem);
            EXPECT_TRUE(problem->contains(QString::fromUtf8(c.reason))) << problem->toStdString();
        }
    }
}

}  // namespace
}  // namespace vorin::testing
