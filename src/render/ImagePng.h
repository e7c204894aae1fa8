#pragma once
// A picture made here as the bytes of a PNG file, through the formats' one PNG
// writer: RGB, or RGBA for a picture with an alpha channel.

#include <QImage>
#include <QString>
#include <cstdint>
#include <expected>
#include <vector>

namespace vorin {

// Or why not, for a null picture and for a picture the writer refuses.
std::expected<std::vector<std::uint8_t>, QString> EncodeImagePng(const QImage& image);

}  // namespace vorin
