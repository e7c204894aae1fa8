#pragma once
// A picture made here as the bytes of a PNG file, through the formats' one PNG
// writer: RGB, or RGBA for a picture with an alpha channel.

#include <QImage>
#include <cstdint>
#include <vector>

namespace vorin {

// Empty for a null picture.
std::vector<std::uint8_t> EncodeImagePng(const QImage& image);

}  // namespace vorin
