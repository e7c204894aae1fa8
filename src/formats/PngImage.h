#pragma once
// PNG pictures as bytes: any PNG a paint program saves, decoded into 32-bit
// pixels, and an indexed PNG encoded from palette indices. libpng does the work.

#include <QString>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace vorin {

// Pixels as 0xAARRGGBB, the layout of Qt's QRgb.
using Argb = std::uint32_t;

// A picture with a palette keeps its indices, so that its colours are looked at
// once each instead of once a pixel; every other kind comes as ARGB.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<Argb> pixels;           // rows top to bottom; empty when indexed
    std::vector<std::uint8_t> indices;  // rows top to bottom, when indexed
    std::vector<Argb> palette;          // 256 entries when indexed (past the PLTE: black)

    bool indexed() const { return !palette.empty(); }
    Argb at(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        return indexed() ? palette[indices[i]] : pixels[i];
    }
};

// Sides above this are refused before a row is decoded, so a small file that
// claims a huge picture costs no memory: 128 cells of 16 pixels, 16 MB at most.
inline constexpr std::uint32_t kMaxPngDecodeSide = 2048;

// The picture of a PNG file: a palette one as 8-bit indices and its palette
// (tRNS as alpha), every other colour type and depth as 8-bit ARGB; colours as
// stored, no gamma applied. The error reads "it is not a PNG
// file", "it is 5000 x 16 pixels, ..." or libpng's own words.
std::expected<PngPixels, QString> DecodePng(std::span<const std::uint8_t> bytes);

// An 8-bit indexed PNG: one palette index a pixel, rows top to bottom, the
// palette's colours opaque.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const Argb> palette,
                                           std::span<const std::uint8_t> indices);

}  // namespace vorin
