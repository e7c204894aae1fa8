#pragma once
// PNG pictures as bytes: any PNG a paint program saves, decoded into 32-bit
// pixels; a PNG written a row at a time into whatever takes its bytes; and an
// indexed PNG encoded whole from palette indices. libpng does the work, here
// and nowhere else.

#include <QString>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct png_struct_def;  // libpng's own, kept out of this header
struct png_info_def;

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
// stored, no gamma applied. Chunks other than IHDR, PLTE, tRNS, IDAT and IEND
// are passed over and never held. The error reads "it is not a PNG
// file", "it is 5000 x 16 pixels, ..." or libpng's own words.
std::expected<PngPixels, QString> DecodePng(std::span<const std::uint8_t> bytes);

// Pictures wider or taller than this are not written: it is what libpng and most
// readers of PNG accept without being told otherwise.
inline constexpr std::int64_t kMaxPngWriteSide = 1'000'000;

// Takes the bytes of a PNG as libpng makes them; says why when it cannot, which
// ends the writing with that reason.
using PngSink = std::function<std::optional<QString>(std::span<const std::uint8_t> bytes)>;

// A PNG written one pixel row at a time, so that a picture of any size passes
// through a buffer of one row: 8-bit RGB or RGBA, or 8-bit indices into a
// palette of at most 256 colours, rows top to bottom.
class PngRowWriter {
  public:
    enum class Compression {
        Fast,   // the fastest deflate: a rendered level repeats its tiles all over
        Small,  // zlib's default: small pictures, written once
    };
    // What a row holds when there is no palette.
    enum class Channels { Rgb, Rgba };
    // Writes the PNG header for a picture of width x height pixels into the
    // sink, with the palette when one is given.
    static std::expected<std::unique_ptr<PngRowWriter>, QString> Start(
        PngSink sink, int width, int height, std::span<const Argb> palette,
        Compression compression = Compression::Fast, Channels channels = Channels::Rgb);
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;
    ~PngRowWriter();

    // One row: width bytes of palette indices, or width x 3 bytes (R, G, B), or
    // width x 4 (R, G, B, A). False once anything failed.
    bool writeRow(const std::uint8_t* row);
    // Ends the picture after its last row. The error is the sink's own reason,
    // or libpng's words.
    std::expected<void, QString> finish();

  private:
    explicit PngRowWriter(PngSink sink);
    bool begin(std::uint32_t width, std::uint32_t height, std::span<const Argb> palette,
               Compression compression, Channels channels);
    bool end();
    bool deliver(const std::uint8_t* data, std::size_t length);
    static void OnError(::png_struct_def* png, const char* message);
    static void OnWarning(::png_struct_def* png, const char* message);
    static void OnWrite(::png_struct_def* png, unsigned char* data, std::size_t length);
    static void OnFlush(::png_struct_def* png);
    QString failure() const;

    PngSink sink_;
    std::optional<QString> sinkError_;
    ::png_struct_def* png_ = nullptr;
    ::png_info_def* info_ = nullptr;
    char message_[200] = {};  // libpng's words for the last error, kept without allocating
    bool failed_ = false;
};

// A picture of 32-bit pixels, rows top to bottom, as an 8-bit RGB PNG, or RGBA
// when its alpha is kept (colours as stored, not premultiplied). Or why it
// cannot be encoded.
std::expected<std::vector<std::uint8_t>, QString> EncodePng(int width, int height,
                                                            std::span<const Argb> pixels,
                                                            PngRowWriter::Channels channels);

// An 8-bit indexed PNG: one palette index a pixel, rows top to bottom, the
// palette's colours opaque. Or why it cannot be encoded.
std::expected<std::vector<std::uint8_t>, QString> EncodeIndexedPng(
    int width, int height, std::span<const Argb> palette, std::span<const std::uint8_t> indices);

}  // namespace vorin
