#include "formats/PngImage.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

namespace vorin {

namespace {

constexpr std::size_t kSignatureSize = 8;

// libpng reports errors by longjmp. Every call into it sits in a function that
// sets the jump and holds no object with a destructor, so the jump skips none.
struct Session {
    std::span<const std::uint8_t> input;
    std::size_t pos = 0;
    std::vector<std::uint8_t>* output = nullptr;
    char message[200] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* s = static_cast<Session*>(png_get_error_ptr(png));
    std::strncpy(s->message, message ? message : "", sizeof s->message - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep data, std::size_t length) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    if (length > s->input.size() - s->pos) png_error(png, "the file ends early");
    std::memcpy(data, s->input.data() + s->pos, length);
    s->pos += length;
}

void OnWrite(png_structp png, png_bytep data, std::size_t length) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    s->output->insert(s->output->end(), data, data + length);
}

void OnFlush(png_structp) {}

// Reads the header and sets the transforms that give one byte a pixel for a
// palette picture, and otherwise four in the order of an Argb in memory.
bool ReadInfo(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
              bool* indexed) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxPngDecodeSide, kMaxPngDecodeSide);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    *indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (*indexed) {
        png_set_packing(png);  // 1, 2 and 4 bits to a byte each
    } else {
        png_set_expand(png);  // low-depth grey to 8 bits, tRNS to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        if constexpr (std::endian::native == std::endian::little) {
            png_set_bgr(png);
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // B G R A: an Argb little-endian
        } else {
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
            png_set_swap_alpha(png);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<std::size_t>(*width) * (*indexed ? 1 : 4);
}

// The palette with the alpha of tRNS; indices past the PLTE show black, as libpng's own
// expansion shows them.
void ReadPalette(png_structp png, png_infop info, Argb* palette) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_get_tRNS(png, info, &alpha, &alphas, nullptr);
    for (int i = 0; i < PNG_MAX_PALETTE_LENGTH; ++i) {
        const Argb a = i < alphas ? alpha[i] : 0xFF;
        palette[i] = i < count ? a << 24 | static_cast<Argb>(colours[i].red) << 16 |
                                     static_cast<Argb>(colours[i].green) << 8 | colours[i].blue
                               : 0xFF000000u;
    }
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool WriteAll(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
              png_colorp colours, int colourCount, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, colourCount);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

QString LibpngSays(const Session& s) {
    return QStringLiteral("it is not a PNG that can be read (%1)")
        .arg(QString::fromLatin1(s.message));
}

}  // namespace

std::expected<PngPixels, QString> DecodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignatureSize || png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0)
        return std::unexpected(QStringLiteral("it is not a PNG file"));
    // The size stands in the IHDR chunk right behind the signature: a picture too large is
    // refused before libpng sets anything up for it.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const auto be32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                   bytes[at + 2] << 8 | bytes[at + 3];
        };
        const std::uint32_t width = be32(16);
        const std::uint32_t height = be32(20);
        if (width > kMaxPngDecodeSide || height > kMaxPngDecodeSide)
            return std::unexpected(
                QStringLiteral("it is %1 x %2 pixels, and at most %3 a side are read")
                    .arg(width)
                    .arg(height)
                    .arg(kMaxPngDecodeSide));
    }
    Session session{.input = bytes, .pos = 0, .output = nullptr, .message = {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::unexpected(QStringLiteral("libpng could not start: out of memory"));
    }
    png_set_read_fn(png, &session, OnRead);
    std::expected<PngPixels, QString> result;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool indexed = false;
    if (!ReadInfo(png, info, &width, &height, &indexed)) {
        result = std::unexpected(LibpngSays(session));
    } else {
        PngPixels picture;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        const std::size_t area = static_cast<std::size_t>(width) * height;
        std::vector<png_bytep> rows(height);
        if (indexed) {
            picture.indices.resize(area);
            picture.palette.resize(PNG_MAX_PALETTE_LENGTH);
            ReadPalette(png, info, picture.palette.data());
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = picture.indices.data() + static_cast<std::size_t>(y) * width;
        } else {
            picture.pixels.resize(area);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() +
                                                      static_cast<std::size_t>(y) * width);
        }
        if (ReadRows(png, rows.data()))
            result = std::move(picture);
        else
            result = std::unexpected(LibpngSays(session));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const Argb> palette,
                                           std::span<const std::uint8_t> indices) {
    std::vector<std::uint8_t> out;
    Session session{.input = {}, .pos = 0, .output = &out, .message = {}};
    png_color colours[PNG_MAX_PALETTE_LENGTH] = {};
    const int colourCount =
        static_cast<int>(std::min<std::size_t>(palette.size(), PNG_MAX_PALETTE_LENGTH));
    for (int i = 0; i < colourCount; ++i)
        colours[i] = {static_cast<png_byte>(palette[i] >> 16),
                      static_cast<png_byte>(palette[i] >> 8), static_cast<png_byte>(palette[i])};
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(indices.data() + static_cast<std::size_t>(y) * width);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &session, OnWrite, OnFlush);
        written = WriteAll(png, info, static_cast<png_uint_32>(width),
                           static_cast<png_uint_32>(height), colours, colourCount, rows.data());
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) out.clear();
    return out;
}

}  // namespace vorin
