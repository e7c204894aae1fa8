#include "render/ImagePng.h"

#include "formats/pictures/PngImage.h"

namespace vorin {

std::expected<std::vector<std::uint8_t>, QString> EncodeImagePng(const QImage& image) {
    if (image.isNull()) return std::unexpected(QStringLiteral("there is no picture to encode"));
    const bool alpha = image.hasAlphaChannel();
    // Both formats hold one Argb a pixel, row after row with nothing between them.
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto* first = reinterpret_cast<const Argb*>(pixels.constBits());
    return EncodePng(pixels.width(), pixels.height(),
                     {first, static_cast<std::size_t>(pixels.width()) * pixels.height()},
                     alpha ? PngRowWriter::Channels::Rgba : PngRowWriter::Channels::Rgb);
}

}  // namespace vorin
