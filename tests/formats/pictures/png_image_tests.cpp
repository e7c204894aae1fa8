// The one PNG unit: pictures written whole or row by row come back as written, and a
// sink that fails ends the writing with its own reason.
#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <vector>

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

}  // namespace
}  // namespace vorin
