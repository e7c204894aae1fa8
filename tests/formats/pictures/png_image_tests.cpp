// The one PNG unit: pictures written whole or row by row come back as written, a sink that
// fails ends the writing with its own reason, and what the decoder refuses says why.
#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/pictures/PngImage.h"

namespace vorin {
namespace {

using Channels = PngRowWriter::Channels;

TEST(PngImage, PicturesOfBothChannelsComeBackAsWritten) {
    // Opaque colours, and with alpha a transparent white and a half-transparent red: the
    // colours stay as stored, not premultiplied.
    const std::vector<Argb> opaque = {0xFF000000, 0xFFFFFFFF, 0xFF5B5B5B,
                                      0xFFF7F7F7, 0xFF123456, 0xFFFEDCBA};
    const std::vector<Argb> translucent = {0x00FFFFFF, 0x80FF0000, 0xFF5B5B5B,
                                           0xFFF7F7F7, 0x00123456, 0xFFFEDCBA};
    for (const auto& [channels, pixels] :
         {std::pair{Channels::Rgb, opaque}, std::pair{Channels::Rgba, translucent}}) {
        SCOPED_TRACE(channels == Channels::Rgb ? "RGB" : "RGBA");
        const auto png = EncodePng(3, 2, pixels, channels);
        ASSERT_TRUE(png) << png.error().toStdString();
        const auto decoded = DecodePng(*png);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().toStdString();
        EXPECT_EQ(decoded->width, 3);
        EXPECT_EQ(decoded->height, 2);
        EXPECT_FALSE(decoded->indexed());
        EXPECT_EQ(decoded->pixels, pixels);
    }
    EXPECT_FALSE(EncodePng(3, 2, std::vector<Argb>(5), Channels::Rgb));
}

TEST(PngImage, ARowWriterStopsWithItsSinksReason) {
    // Room for the header and some rows, not for the picture.
    std::size_t taken = 0;
    auto png = PngRowWriter::Start(
        [&taken](std::span<const std::uint8_t> bytes) -> std::optional<QString> {
            taken += bytes.size();
            if (taken < 100'000) return std::nullopt;
            return QStringLiteral("the disk is full");
        },
        1000, 1000, {});
    ASSERT_TRUE(png.has_value()) << png.error().toStdString();
    // Noise, which deflate cannot shrink below the room the sink has.
    std::vector<std::uint8_t> row(3000);
    std::uint32_t state = 1989;
    bool written = true;
    for (int y = 0; y < 1000 && written; ++y) {
        for (std::uint8_t& b : row)
            b = static_cast<std::uint8_t>((state = state * 1664525 + 1013904223) >> 24);
        written = (*png)->writeRow(row.data());
    }
    EXPECT_FALSE(written);
    const auto finished = (*png)->finish();
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error(), QStringLiteral("the disk is full"));

    const auto tooWide =
        PngRowWriter::Start([](auto) { return std::optional<QString>(); }, 1'000'001, 1, {});
    ASSERT_FALSE(tooWide.has_value());
    EXPECT_TRUE(tooWide.error().contains("1000000 pixels a side")) << tooWide.error().toStdString();
}

// Each refusal of the decoder, from the bytes of a file up to its fault. Chunks are written
// with their lengths and CRCs; the checks before libpng look at lengths only.
TEST(PngImage, DecodeRefusesWhatItCannotReadAndSaysWhy) {
    const std::string signature = "89 50 4E 47 0D 0A 1A 0A ";
    // A grey picture of 1 x 1: its rows take two bytes, the filter and the pixel.
    const std::string greyHeader =
        "00 00 00 0D 49 48 44 52 00 00 00 01 00 00 00 01 08 00 00 00 00 3A 7E 9B 55 ";
    const std::string greyRows =
        "00 00 00 0A 49 44 41 54 78 9C 63 60 07 00 00 09 00 08 20 23 C3 8C ";
    const std::string end = "00 00 00 00 49 45 4E 44 AE 42 60 82";
    std::string past;  // 4097 bytes of image data after the stream's end
    for (int i = 0; i < 4097; ++i) past += "00 ";
    const struct {
        const char* what;
        std::string hex;
        const char* message;
    } cases[] = {
        {"no signature", "47 49 46 38 39 61 01 00 01 00", "it is not a PNG file"},
        {"the signature cut", "89 50 4E 47 0D 0A 1A", "it is not a PNG file"},
        {"wider than is read",
         signature + "00 00 00 0D 49 48 44 52 00 00 10 00 00 00 00 01 08 00 00 00 00",
         "it is 4096 x 1 pixels, and at most 2048 a side are read"},
        {"taller than is read",
         signature + "00 00 00 0D 49 48 44 52 00 00 00 01 00 00 08 01 08 00 00 00 00",
         "it is 1 x 2049 pixels, and at most 2048 a side are read"},
        {"data past the rows",
         signature + greyHeader +
             "00 00 00 0B 49 44 41 54 78 9C 63 60 67 07 00 00 18 00 0F 97 C4 55 C3 " + end,
         "its image data inflate to more than the 2 bytes its rows take"},
        {"data after the stream",
         signature + greyHeader + greyRows + "00 00 10 01 49 44 41 54 " + past + "00 00 00 00 " +
             end,
         "its image data go on for more than 4096 bytes after its last row"},
        {"cut after the header", signature + greyHeader,
         "it is not a PNG that can be read (the file ends early)"},
        // A text chunk that claims two gigabytes of a file of a few bytes.
        {"a chunk longer than the file", signature + greyHeader + "7E 8A 0B B2 74 45 58 74 00",
         "it is not a PNG that can be read (the file ends early)"},
        {"a pixel past the palette",
         signature +
             "00 00 00 0D 49 48 44 52 00 00 00 02 00 00 00 01 08 03 00 00 00 C3 FC 8F B8 "
             "00 00 00 06 50 4C 54 45 00 00 00 FF FF FF A5 D9 9F DD "
             "00 00 00 0B 49 44 41 54 78 9C 63 60 60 06 00 00 06 00 04 18 55 EF 1A " +
             end,
         "the pixel at x 1, y 0 is colour 3 of its palette, which has 2 colours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = DecodePng(testing::Hex(c.hex));
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), QString::fromUtf8(c.message));
    }
    const auto grey = DecodePng(testing::Hex(signature + greyHeader + greyRows + end));
    ASSERT_TRUE(grey) << grey.error().toStdString();
    EXPECT_EQ(grey->pixels, std::vector<Argb>{0xFF070707});
}

// Chunks that do not make the picture, before and after its image data, change nothing;
// the palette's alpha from tRNS stays.
TEST(PngImage, ChunksBesideThePictureArePassedOver) {
    const std::string png =
        "89 50 4E 47 0D 0A 1A 0A "
        "00 00 00 0D 49 48 44 52 00 00 00 02 00 00 00 01 08 03 00 00 00 C3 FC 8F B8 "
        "00 00 00 04 67 41 4D 41 00 00 B1 8F 0B FC 61 05 "                    // gAMA
        "00 00 00 0A 74 45 58 74 43 6F 6D 6D 65 6E 74 00 68 69 A2 A2 58 66 "  // tEXt
        "00 00 00 06 50 4C 54 45 00 00 00 FF FF FF A5 D9 9F DD "
        "00 00 00 01 74 52 4E 53 00 40 E6 D8 66 "
        "00 00 00 0B 49 44 41 54 78 9C 63 60 60 04 00 00 04 00 02 BF 7A 3F 4A "
        "00 00 00 0A 74 45 58 74 43 6F 6D 6D 65 6E 74 00 68 69 A2 A2 58 66 "
        "00 00 00 00 49 45 4E 44 AE 42 60 82";
    const auto decoded = DecodePng(testing::Hex(png));
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    ASSERT_TRUE(decoded->indexed());
    EXPECT_EQ(decoded->indices, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(decoded->at(0, 0), 0x00000000u);
    EXPECT_EQ(decoded->at(1, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vorin
