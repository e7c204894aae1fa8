#include "formats/pictures/PngImage.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

#include "system/DisplayText.h"

namespace vorin {

namespace {

constexpr std::size_t kSignatureSize = 8;

// libpng reports errors by longjmp. Every call into it sits in a function that
// sets the jump and holds no object with a destructor, so the jump skips none.
struct Session {
    std::span<const std::uint8_t> input;
    std::size_t pos = 0;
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

// Reads the header and sets the transforms that give one byte a pixel for a
// palette picture, and otherwise four in the order of an Argb in memory.
bool ReadInfo(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
              bool* indexed) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxPngDecodeSide, kMaxPngDecodeSide);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture; libpng skips every other chunk
    // without holding it. Kept, each would take the memory its length claims, which a few
    // bytes of a file may set to two gigabytes, and a compressed text some thousand times
    // its size.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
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

// The palette with the alpha of tRNS; entries past the PLTE are black, and no pixel may
// use them. Gives the number of colours the PLTE holds.
int ReadPalette(png_structp png, png_infop info, Argb* palette) {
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
    return count;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

std::uint32_t Be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

// What the image data of the picture the IHDR describes inflate to: a filter byte and the
// packed pixels of each row, of each of the seven passes when interlaced. 0 when the IHDR
// is not one libpng reads, which then says so itself.
std::uint64_t RawImageBytes(std::span<const std::uint8_t> ihdr) {
    const std::uint64_t width = Be32(ihdr, 0), height = Be32(ihdr, 4);
    const int depth = ihdr[8], colourType = ihdr[9], interlace = ihdr[12];
    const int channels = colourType == 0   ? 1
                         : colourType == 2 ? 3
                         : colourType == 3 ? 1
                         : colourType == 4 ? 2
                         : colourType == 6 ? 4
                                           : 0;
    if (channels == 0 || depth == 0 || depth > 16) return 0;
    const auto rows = [&](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
    };
    if (interlace == 0) return rows(width, height);
    // Adam7: each pass takes every n-th pixel from an offset, across and down.
    constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total += rows((width + kStep[p][0] - 1 - kStart[p][0]) / kStep[p][0],
                      (height + kStep[p][1] - 1 - kStart[p][1]) / kStep[p][1]);
    return total;
}

// What the image data may hold past the byte that completes the last row, inside the zlib
// stream or after its end: the stream's end and its check value take a few bytes. More would
// be data libpng inflates only to throw away, up to a thousand times its size (a sheet of
// 15 MB would take 40 seconds), or empty blocks it reads one by one.
constexpr std::size_t kImageDataAllowance = 4096;

// The IDAT chunks' data given to zlib as one run of bytes, a piece at a time, counting what
// zlib has not taken yet.
class ImageDataInput {
  public:
    void add(std::span<const std::uint8_t> chunk) {
        chunks_.push_back(chunk);
        left_ += chunk.size();
    }
    std::uint64_t left() const { return left_; }

    // One call of inflate on at most most bytes of what is left, into out.
    int inflateOnce(z_stream& zs, std::uint64_t most, std::span<std::uint8_t> out, int flush) {
        while (chunk_ < chunks_.size() && at_ == chunks_[chunk_].size()) {
            ++chunk_;
            at_ = 0;
        }
        const auto rest = chunk_ < chunks_.size() ? chunks_[chunk_].subspan(at_)
                                                  : std::span<const std::uint8_t>();
        const auto given =
            static_cast<uInt>(std::min<std::uint64_t>({rest.size(), most, 1u << 30}));
        zs.next_in = const_cast<Bytef*>(rest.data());
        zs.avail_in = given;
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&zs, flush);
        at_ += given - zs.avail_in;
        left_ -= given - zs.avail_in;
        return rc;
    }

  private:
    std::vector<std::span<const std::uint8_t>> chunks_;
    std::size_t chunk_ = 0;
    std::size_t at_ = 0;
    std::uint64_t left_ = 0;
};

// Inflates the rows and stops zlib right after the byte of the image data that completes
// them, taking nothing past it. False when the stream ends or breaks before the rows are
// whole, which libpng then reports in its own words.
bool InflateRows(z_stream& zs, ImageDataInput& in, std::uint64_t raw,
                 std::span<std::uint8_t> scratch) {
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    // All but the last byte as fast as zlib goes. Z_BLOCK stops it at each block's end, so no
    // call runs on through the empty blocks that may follow; once its output is full, zlib
    // has taken at most the one code that gives the last byte.
    while (zs.total_out + 1 < raw) {
        const auto room = std::min<std::uint64_t>(scratch.size(), raw - 1 - zs.total_out);
        if (in.inflateOnce(zs, kAll, scratch.first(room), Z_BLOCK) != Z_OK) return false;
    }
    // That code's byte, with no input, when zlib has it; else within a block a byte at a
    // time, since a block's first code gives a byte, and a block's header whole (Z_TREES
    // stops right after it).
    std::uint8_t last[1];
    in.inflateOnce(zs, 0, last, Z_BLOCK);
    while (zs.total_out < raw) {
        const int before = zs.data_type;
        const bool betweenBlocks = (before & 128) != 0;
        const int rc =
            in.inflateOnce(zs, betweenBlocks ? kAll : 1, last, betweenBlocks ? Z_TREES : Z_BLOCK);
        // An empty stored block ends with no byte taken, which zlib calls no progress.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.data_type != before)) return false;
    }
    return true;
}

// The image data past the rows: whether they inflate to a byte more, looked at no further
// than the allowance and a byte, since what goes on longer is refused anyway.
bool TailInflates(z_stream& zs, ImageDataInput& in) {
    std::uint64_t budget = std::min<std::uint64_t>(in.left(), kImageDataAllowance + 1);
    std::uint8_t more[1];
    while (budget > 0) {
        const std::uint64_t before = in.left();
        const int rc = in.inflateOnce(zs, budget, more, Z_NO_FLUSH);
        if (zs.avail_out == 0) return true;
        if (rc != Z_OK) return false;  // the stream's end, or what libpng reads past
        budget -= before - in.left();
    }
    return false;
}

// Inflates the image data no further than the rows need, and refuses a stream that makes
// more, or whose bytes past the rows, in the stream and after its end, are more than the
// allowance. A stream zlib cannot read is left to libpng, whose words for it are its own.
std::optional<QString> ImageDataProblem(std::span<const std::uint8_t> bytes) {
    ImageDataInput in;
    std::uint64_t raw = 0;
    for (std::size_t at = kSignatureSize; at + 12 <= bytes.size();) {
        const std::size_t length = Be32(bytes, at);
        if (length > bytes.size() - at - 12) break;
        const auto chunk = bytes.subspan(at + 8, length);
        // Only the IHDR that opens the file counts, the one whose size was checked: libpng
        // refuses any other, but only after it has inflated the image data.
        if (at == kSignatureSize && std::memcmp(bytes.data() + at + 4, "IHDR", 4) == 0 &&
            length >= 13)
            raw = RawImageBytes(chunk);
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) in.add(chunk);
        at += 12 + length;
    }
    if (raw == 0) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return QStringLiteral("zlib could not start");
    std::vector<std::uint8_t> scratch(64 * 1024);
    const bool whole = InflateRows(zs, in, raw, scratch);
    // Whole bytes zlib took in but has not used are past the rows too.
    const std::uint64_t past = in.left() + static_cast<unsigned>(zs.data_type & 63) / 8;
    const bool more = whole && TailInflates(zs, in);
    inflateEnd(&zs);
    if (more)
        return QStringLiteral("its image data inflate to more than the %1 its rows take")
            .arg(ByteCount(static_cast<std::int64_t>(raw)));
    if (whole && past > kImageDataAllowance)
        return QStringLiteral("its image data go on for more than %1 after its last row")
            .arg(ByteCount(kImageDataAllowance));
    return std::nullopt;
}

// The first pixel whose index stands past the palette, as x + y * width, if any.
std::optional<std::size_t> PastPalette(const std::vector<std::uint8_t>& indices, int colours) {
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= colours) return i;
    return std::nullopt;
}

QString LibpngSays(const Session& s) {
    return QStringLiteral("it is not a PNG that can be read (%1)")
        .arg(QString::fromLatin1(s.message));
}

// What is refused before libpng sees a byte: no signature, a picture too large, image data
// that inflate past its rows.
std::expected<void, QString> CheckBeforeDecoding(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignatureSize || png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0)
        return std::unexpected(QStringLiteral("it is not a PNG file"));
    // The size stands in the IHDR chunk right behind the signature: a picture too large is
    // refused before libpng sets anything up for it.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const std::uint32_t width = Be32(bytes, 16);
        const std::uint32_t height = Be32(bytes, 20);
        if (width > kMaxPngDecodeSide || height > kMaxPngDecodeSide)
            return std::unexpected(
                QStringLiteral("it is %1 x %2 pixels, and at most %3 a side are read")
                    .arg(width)
                    .arg(height)
                    .arg(kMaxPngDecodeSide));
    }
    if (const auto problem = ImageDataProblem(bytes)) return std::unexpected(*problem);
    return {};
}

// The rows libpng reads into: the picture's indices or its pixels.
std::vector<png_bytep> RowsOf(PngPixels& picture, bool indexed) {
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    std::vector<png_bytep> rows(height);
    if (indexed) {
        picture.indices.resize(width * height);
        for (std::size_t y = 0; y < height; ++y) rows[y] = picture.indices.data() + y * width;
    } else {
        picture.pixels.resize(width * height);
        for (std::size_t y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + y * width);
    }
    return rows;
}

// The picture of a started read: its header, its palette, its rows, each index held to the
// palette.
std::expected<PngPixels, QString> ReadPicture(png_structp png, png_infop info,
                                              const Session& session) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool indexed = false;
    if (!ReadInfo(png, info, &width, &height, &indexed))
        return std::unexpected(LibpngSays(session));
    PngPixels picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    int colours = 0;
    if (indexed) {
        picture.palette.resize(PNG_MAX_PALETTE_LENGTH);
        colours = ReadPalette(png, info, picture.palette.data());
    }
    std::vector<png_bytep> rows = RowsOf(picture, indexed);
    if (!ReadRows(png, rows.data())) return std::unexpected(LibpngSays(session));
    if (const auto pixel = indexed ? PastPalette(picture.indices, colours) : std::nullopt)
        return std::unexpected(
            QStringLiteral("the pixel at x %1, y %2 is colour %3 of its palette, which has "
                           "%4 colours")
                .arg(*pixel % width)
                .arg(*pixel / width)
                .arg(picture.indices[*pixel])
                .arg(colours));
    return picture;
}

}  // namespace

std::expected<PngPixels, QString> DecodePng(std::span<const std::uint8_t> bytes) {
    if (auto checked = CheckBeforeDecoding(bytes); !checked)
        return std::unexpected(checked.error());
    Session session{.input = bytes, .pos = 0, .message = {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::unexpected(QStringLiteral("libpng could not start: out of memory"));
    }
    png_set_read_fn(png, &session, OnRead);
    std::expected<PngPixels, QString> result = ReadPicture(png, info, session);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// PngRowWriter: every call into libpng sits in a function of its own that sets the jump and
// holds no object with a destructor, so the jump never skips one.

PngRowWriter::PngRowWriter(PngSink sink) : sink_(std::move(sink)) {}

PngRowWriter::~PngRowWriter() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
}

void PngRowWriter::OnError(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngRowWriter*>(png_get_error_ptr(png));
    std::strncpy(self->message_, message ? message : "", sizeof self->message_ - 1);
    self->failed_ = true;
    png_longjmp(png, 1);
}

void PngRowWriter::OnWarning(png_structp, png_const_charp) {}

bool PngRowWriter::deliver(const std::uint8_t* data, std::size_t length) {
    if (auto problem = sink_(std::span<const std::uint8_t>(data, length))) {
        sinkError_ = std::move(*problem);
        return false;
    }
    return true;
}

void PngRowWriter::OnWrite(png_structp png, png_bytep data, std::size_t length) {
    if (!static_cast<PngRowWriter*>(png_get_io_ptr(png))->deliver(data, length))
        png_error(png, "the bytes could not be written");
}

void PngRowWriter::OnFlush(png_structp) {}

QString PngRowWriter::failure() const {
    if (sinkError_) return *sinkError_;
    return QStringLiteral("the PNG could not be written: %1").arg(QString::fromLatin1(message_));
}

std::expected<std::unique_ptr<PngRowWriter>, QString> PngRowWriter::Start(
    PngSink sink, int width, int height, std::span<const Argb> palette, Compression compression,
    Channels channels) {
    if (width < 1 || height < 1 || width > kMaxPngWriteSide || height > kMaxPngWriteSide)
        return std::unexpected(
            QStringLiteral("a picture of %1 x %2 pixels is beyond what a PNG reader takes (at "
                           "most %3 pixels a side)")
                .arg(width)
                .arg(height)
                .arg(kMaxPngWriteSide));
    if (palette.size() > PNG_MAX_PALETTE_LENGTH)
        return std::unexpected(QStringLiteral("a palette holds at most 256 colours"));
    std::unique_ptr<PngRowWriter> writer(new PngRowWriter(std::move(sink)));
    writer->png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer.get(), OnError, OnWarning);
    if (writer->png_) writer->info_ = png_create_info_struct(writer->png_);
    if (!writer->png_ || !writer->info_)
        return std::unexpected(QStringLiteral("libpng could not start: out of memory"));
    if (!writer->begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       palette, compression, channels))
        return std::unexpected(writer->failure());
    return writer;
}

bool PngRowWriter::begin(std::uint32_t width, std::uint32_t height, std::span<const Argb> palette,
                         Compression compression, Channels channels) {
    png_color colours[PNG_MAX_PALETTE_LENGTH] = {};
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {static_cast<png_byte>(palette[i] >> 16),
                      static_cast<png_byte>(palette[i] >> 8), static_cast<png_byte>(palette[i])};
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_write_fn(png_, this, OnWrite, OnFlush);
    png_set_user_limits(png_, kMaxPngWriteSide, kMaxPngWriteSide);
    const bool indexed = !palette.empty();
    const int type = indexed                      ? PNG_COLOR_TYPE_PALETTE
                     : channels == Channels::Rgba ? PNG_COLOR_TYPE_RGB_ALPHA
                                                  : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png_, info_, width, height, 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png_, info_, colours, static_cast<int>(palette.size()));
    // The slower levels buy a few percent on a render and cost several times the time.
    if (compression == Compression::Fast) png_set_compression_level(png_, 1);
    // Indices are no quantities, so only for RGB does a filter help the deflate.
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_write_info(png_, info_);
    return true;
}

bool PngRowWriter::writeRow(const std::uint8_t* row) {
    if (failed_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_row(png_, row);
    return true;
}

std::expected<void, QString> PngRowWriter::finish() {
    if (!failed_ && !end()) failed_ = true;
    if (failed_) return std::unexpected(failure());
    return {};
}

bool PngRowWriter::end() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_end(png_, info_);
    return true;
}

namespace {

// Collects a PNG in memory.
PngSink IntoBytes(std::vector<std::uint8_t>& out) {
    return [&out](std::span<const std::uint8_t> bytes) -> std::optional<QString> {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return std::nullopt;
    };
}

}  // namespace

std::expected<std::vector<std::uint8_t>, QString> EncodePng(int width, int height,
                                                            std::span<const Argb> pixels,
                                                            PngRowWriter::Channels channels) {
    if (width < 1 || height < 1 || pixels.size() != static_cast<std::size_t>(width) * height)
        return std::unexpected(
            QStringLiteral("a picture of %1 x %2 pixels cannot be made of %3 pixels")
                .arg(width)
                .arg(height)
                .arg(pixels.size()));
    std::vector<std::uint8_t> out;
    auto png = PngRowWriter::Start(IntoBytes(out), width, height, {},
                                   PngRowWriter::Compression::Small, channels);
    if (!png) return std::unexpected(png.error());
    const bool alpha = channels == PngRowWriter::Channels::Rgba;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* to = row.data();
        for (const Argb p : pixels.subspan(static_cast<std::size_t>(y) * width, width)) {
            *to++ = static_cast<std::uint8_t>(p >> 16);
            *to++ = static_cast<std::uint8_t>(p >> 8);
            *to++ = static_cast<std::uint8_t>(p);
            if (alpha) *to++ = static_cast<std::uint8_t>(p >> 24);
        }
        if (!(*png)->writeRow(row.data())) break;
    }
    if (auto done = (*png)->finish(); !done) return std::unexpected(done.error());
    return out;
}

std::expected<std::vector<std::uint8_t>, QString> EncodeIndexedPng(
    int width, int height, std::span<const Argb> palette, std::span<const std::uint8_t> indices) {
    if (palette.empty()) return std::unexpected(QStringLiteral("an indexed PNG needs a palette"));
    std::vector<std::uint8_t> out;
    auto png = PngRowWriter::Start(
        IntoBytes(out), width, height,
        palette.first(std::min<std::size_t>(palette.size(), PNG_MAX_PALETTE_LENGTH)),
        PngRowWriter::Compression::Small);
    if (!png) return std::unexpected(png.error());
    for (int y = 0; y < height; ++y)
        if (!(*png)->writeRow(indices.data() + static_cast<std::size_t>(y) * width)) break;
    if (auto done = (*png)->finish(); !done) return std::unexpected(done.error());
    return out;
}

}  // namespace vorin
