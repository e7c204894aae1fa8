// Sprite conversion into colour indices, the bytes of the sprite bitmaps, the
// template bitmap and the file names.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "TestSupport.h"
#include "core/EditorState.h"
#include "graphics/BmpTemplate.h"
#include "graphics/PictureBuilder.h"
#include "graphics/SpriteBitmap.h"
#include "graphics/SpriteConvert.h"

namespace vorin::testing {
namespace {

using namespace vorin::graphics;

// The same hex byte written n times.
std::string Rep(const char* byte, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(byte) + " ";
    return s;
}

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
        auto st = std::make_unique<EditorState>();
        st->TilePlaneA[4][9] = static_cast<std::int16_t>(c.a);
        st->TilePlaneB[4][9] = static_cast<std::int16_t>(c.b);
        EXPECT_EQ(Convert_graph(*st, 5), -1);
        EXPECT_EQ(RowIndices(st->PixelBuffer, 9, 4), Hex(c.indices));
        EXPECT_EQ(RowIndices(st->PixelBuffer, 8, 4), Hex(Rep("FF", 16)));
    }
}

TEST(SpriteConvert, PiecesReadTheirOwnPlanesAndLaterSlotsStay) {
    auto st = std::make_unique<EditorState>();
    st->PixelBuffer[0][0][3] = 42;  // left by an earlier, larger set
    st->TilePlaneA[0][0] = -1;      // must not be read for pieces
    st->PiecePlaneB[2][0] = 0x0001;
    EXPECT_EQ(Convert_objects(*st, 3), -1);
    EXPECT_EQ(st->PixelBuffer[0][0][0], 255);
    EXPECT_EQ(st->PixelBuffer[0][0][2], 91);
    EXPECT_EQ(st->PixelBuffer[0][0][3], 42);

    // A count above the buffer's 101 slots converts the 101 and stops there.
    Convert_graph(*st, 255);
    EXPECT_EQ(st->PixelBuffer[0][0][0], 247);
}

// The 54 header bytes of the built-in template: "BM", 1334 bytes, offset
// 1078; 40-byte info header, 16 x 16, 1 plane, 8 bits, uncompressed, 256
// bytes of pixels, 2835 pixels per metre, 256 colours.
const char* kBuiltInHeaders =
    "42 4D 36 05 00 00 00 00 00 00 36 04 00 00"
    "28 00 00 00 10 00 00 00 10 00 00 00 01 00 08 00 00 00 00 00 00 01 00 00"
    "13 0B 00 00 13 0B 00 00 00 01 00 00 00 00 00 00";

TEST(SpriteBitmap, BuiltInTemplateGives1334ByteFilesWithTheFourGreys) {
    const auto prefix = BitmapPrefix(BuiltInTemplate());
    const auto blank = BlankBitmap(prefix);
    ASSERT_EQ(blank.size(), 1334u);
    EXPECT_EQ(std::vector<std::uint8_t>(blank.begin(), blank.begin() + 54), Hex(kBuiltInHeaders));
    auto entry = [&](int i) {
        return std::vector<std::uint8_t>(blank.begin() + 54 + 4 * i, blank.begin() + 58 + 4 * i);
    };
    EXPECT_EQ(entry(0), Hex("00 00 00 00"));
    EXPECT_EQ(entry(91), Hex("55 55 55 00"));
    EXPECT_EQ(entry(247), Hex("AA AA AA 00"));
    EXPECT_EQ(entry(255), Hex("FF FF FF 00"));
    EXPECT_EQ(std::vector<std::uint8_t>(blank.begin() + 1078, blank.end()), Hex(Rep("FF", 256)));
    EXPECT_FALSE(TemplateProblem(blank)) << TemplateProblem(blank)->toStdString();
}

// Sprite 0 of a set with: row 15 black at its leftmost pixel, row 7 dark grey
// at its second pixel, row 0 light grey at its rightmost pixel.
std::unique_ptr<EditorState> MarkedSprite() {
    auto st = std::make_unique<EditorState>();
    st->TilePlaneA[0][15] = static_cast<std::int16_t>(0x8000);
    st->TilePlaneB[0][15] = static_cast<std::int16_t>(0x8000);
    st->TilePlaneB[0][7] = 0x4000;
    st->TilePlaneA[0][0] = 0x0001;
    Convert_graph(*st, 1);
    return st;
}

TEST(SpriteBitmap, PixelRowsAreStoredBottomUpLeftmostFirst) {
    const auto st = MarkedSprite();
    const auto bytes = SpriteBitmap(BitmapPrefix(BuiltInTemplate()), st->PixelBuffer, 1);
    ASSERT_EQ(bytes.size(), 1334u);
    const std::string expected = "00 " + Rep("FF", 15)       // stored row 0: sprite row 15
                                 + Rep("FF", 16 * 7)         // sprite rows 14..8
                                 + "FF 5B " + Rep("FF", 14)  // sprite row 7
                                 + Rep("FF", 16 * 6)         // sprite rows 6..1
                                 + Rep("FF", 15) + "F7";     // sprite row 0
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1078, bytes.end()), Hex(expected));
}

TEST(SpriteBitmap, QtReadsTheFileTheRightWayUp) {
    const auto st = MarkedSprite();
    const QImage image =
        PictureFromBitmap(SpriteBitmap(BitmapPrefix(BuiltInTemplate()), st->PixelBuffer, 1));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 7), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(image.pixel(15, 0), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(SpriteBitmap, ColourEntriesFollowTheRoundedPixelDataOffset) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0},  {50, 0}, {54, 0}, {56, 0},     {58, 1},     {60, 2},           {62, 2},
        {64, 2}, {66, 3}, {68, 4}, {1078, 256}, {1082, 256}, {0xFFFFFFFFu, 256}};
    for (const auto& [offset, entries] : cases)
        EXPECT_EQ(ColourEntryCount(offset), entries) << "offset " << offset;
}

// A hand-made template: the headers with the given pixel-data offset, then
// three distinct colour entries and some pixel bytes.
std::vector<std::uint8_t> HandMadeTemplate(const char* offsetBytes) {
    return Hex(std::string("42 4D 4E 01 00 00 00 00 00 00 ") + offsetBytes +
               "28 00 00 00 10 00 00 00 10 00 00 00 01 00 08 00 00 00 00 00 00 01 00 00"
               "00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"
               "10 20 30 00 40 50 60 00 70 80 90 00" +
               Rep("00", 256));
}

TEST(SpriteBitmap, HandMadeTemplatesCopyTheirColourEntries) {
    const struct {
        const char* offset;
        const char* entries;
    } cases[] = {
        {"38 00 00 00", ""},                         // 56: half an entry rounds to 0
        {"3A 00 00 00", "10 20 30 00"},              // 58: one entry
        {"3C 00 00 00", "10 20 30 00 40 50 60 00"},  // 60: one and a half round to 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto templ = HandMadeTemplate(c.offset);
        const auto file = BlankBitmap(BitmapPrefix(ReadBmpTemplate(templ)));
        const auto expected = Hex(std::string("42 4D 4E 01 00 00 00 00 00 00 ") + c.offset +
                                  "28 00 00 00 10 00 00 00 10 00 00 00 01 00 08 00 00 00 00 00 "
                                  "00 01 00 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00" +
                                  c.entries + Rep("FF", 256));
        EXPECT_EQ(file, expected);
    }
}

TEST(SpriteBitmap, FileNamesCarrySetAndPictureWithoutPadding) {
    EXPECT_EQ(SpriteFileName(3, 12), QStringLiteral("tiles3Z12.bmp"));
    EXPECT_EQ(SpriteFileName(10, 62), QStringLiteral("tiles10Z62.bmp"));
    EXPECT_EQ(SpriteFileName(0, 1), QStringLiteral("tiles0Z1.bmp"));
    EXPECT_EQ(SpriteFileName(5, 0), QStringLiteral("tiles.bmp"));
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
    const Case cases[] = {
        {"256 entries", {}, nullptr},
        {"one entry, one colour used", with([](auto& f) {
             f.offset = 58;
             f.coloursUsed = 1;
             f.length = 58 + 256;
         }),
         nullptr},
        {"no pixel data needed", with([](auto& f) { f.length = 1078; }), nullptr},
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
        {"fewer entries than used", with([](auto& f) { f.offset = 58; }), "colour table"},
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
