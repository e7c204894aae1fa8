// The bytes and names of the sprite bitmap files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphicsFiles.h"
#include "LevelFiles.h"
#include "TestSupport.h"
#include "formats/pictures/BmpTemplate.h"
#include "formats/pictures/SpriteBitmap.h"
#include "formats/pictures/SpriteConvert.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// The same hex byte written n times.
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
    EXPECT_EQ(std::vector<std::uint8_t>(blank.begin() + 1078, blank.end()),
              Hex(RepeatHex("FF", 256)));
    EXPECT_FALSE(TemplateProblem(blank)) << TemplateProblem(blank)->toStdString();
}

TEST(SpriteBitmap, PixelRowsAreStoredBottomUpLeftmostFirst) {
    const auto st = MarkedSprite();
    const auto bytes = SpriteBitmap(BitmapPrefix(BuiltInTemplate()), *st, 1);
    ASSERT_EQ(bytes.size(), 1334u);
    const std::string expected = "00 " + RepeatHex("FF", 15)       // stored row 0: sprite row 15
                                 + RepeatHex("FF", 16 * 7)         // sprite rows 14..8
                                 + "FF 5B " + RepeatHex("FF", 14)  // sprite row 7
                                 + RepeatHex("FF", 16 * 6)         // sprite rows 6..1
                                 + RepeatHex("FF", 15) + "F7";     // sprite row 0
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1078, bytes.end()), Hex(expected));
}

// A hand-made template: the headers with the given pixel-data offset, then
// three distinct colour entries and some pixel bytes. No check is made here:
// the prefix copies what the headers say.
std::vector<std::uint8_t> HandMadeTemplate(const char* offsetBytes) {
    return Hex(std::string("42 4D 4E 01 00 00 00 00 00 00 ") + offsetBytes +
               "28 00 00 00 10 00 00 00 10 00 00 00 01 00 08 00 00 00 00 00 00 01 00 00"
               "00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"
               "10 20 30 00 40 50 60 00 70 80 90 00" +
               RepeatHex("00", 256));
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
                                  c.entries + RepeatHex("FF", 256));
        EXPECT_EQ(file, expected);
    }
}

TEST(SpriteBitmap, FileNamesCarrySetAndPictureWithoutPadding) {
    EXPECT_EQ(SpriteFileName(3, 12), QStringLiteral("tiles3Z12.bmp"));
    EXPECT_EQ(SpriteFileName(10, 62), QStringLiteral("tiles10Z62.bmp"));
    EXPECT_EQ(SpriteFileName(0, 1), QStringLiteral("tiles0Z1.bmp"));
    EXPECT_EQ(SpriteFileName(5, 0), QStringLiteral("tiles.bmp"));
}

}  // namespace
}  // namespace vorin::testing
