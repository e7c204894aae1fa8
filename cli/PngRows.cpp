#include "cli/PngRows.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace vorin::cli {

namespace {

// Tiles repeat all over a level, so the fastest deflate already packs a render
// well; the slower levels buy a few percent and cost several times the time.
constexpr int kCompressionLevel = 1;

}  // namespace

// libpng reports errors by longjmp. Every call into it sits in a function of its
// own that sets the jump and holds no object with a destructor, so the jump
// never skips one.

PngRowWriter::PngRowWriter(SafeFileStream& out) : out_(out) {}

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

void PngRowWriter::OnWrite(png_structp png, png_bytep data, std::size_t length) {
    auto* self = static_cast<PngRowWriter*>(png_get_io_ptr(png));
    if (!self->out_.write(std::span<const std::uint8_t>(data, length)))
        png_error(png, "the file could not be written");
}

void PngRowWriter::OnFlush(png_structp) {}

QString PngRowWriter::failure() const {
    if (!out_.error().isEmpty()) return out_.error();
    return QStringLiteral("the PNG could not be written: %1").arg(QString::fromLatin1(message_));
}

std::expected<std::unique_ptr<PngRowWriter>, QString> PngRowWriter::Start(
    SafeFileStream& out, int width, int height, std::span<const QRgb> palette) {
    if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide)
        return std::unexpected(
            QStringLiteral("a picture of %1 x %2 pixels is beyond what a PNG reader takes (at "
                           "most %3 pixels a side)")
                .arg(width)
                .arg(height)
                .arg(kMaxPngSide));
    if (palette.size() > PNG_MAX_PALETTE_LENGTH)
        return std::unexpected(QStringLiteral("a palette holds at most 256 colours"));
    std::unique_ptr<PngRowWriter> writer(new PngRowWriter(out));
    writer->png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer.get(), OnError, OnWarning);
    if (writer->png_) writer->info_ = png_create_info_struct(writer->png_);
    if (!writer->png_ || !writer->info_)
        return std::unexpected(QStringLiteral("libpng could not start: out of memory"));
    if (!writer->begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       palette))
        return std::unexpected(writer->failure());
    return writer;
}

bool PngRowWriter::begin(std::uint32_t width, std::uint32_t height, std::span<const QRgb> palette) {
    png_color colours[PNG_MAX_PALETTE_LENGTH] = {};
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {static_cast<png_byte>(qRed(palette[i])),
                      static_cast<png_byte>(qGreen(palette[i])),
                      static_cast<png_byte>(qBlue(palette[i]))};
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_write_fn(png_, this, OnWrite, OnFlush);
    png_set_user_limits(png_, kMaxPngSide, kMaxPngSide);
    const bool indexed = !palette.empty();
    png_set_IHDR(png_, info_, width, height, 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png_, info_, colours, static_cast<int>(palette.size()));
    png_set_compression_level(png_, kCompressionLevel);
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

ScaledRows::ScaledRows(PngRowWriter& png, int width, int scale, std::span<const QRgb> palette)
    : png_(png),
      width_(width),
      scale_(scale),
      indexed_(!palette.empty()),
      row_(static_cast<std::size_t>(width) * scale * (palette.empty() ? 3 : 1)) {
    if (!indexed_) return;
    // Odd multipliers from a fixed sequence until one spreads the palette without a
    // clash; with 256 colours in 4096 slots a few tries find one.
    for (std::uint32_t attempt = 0;; ++attempt) {
        multiplier_ = (0x9E3779B1u + attempt * 0x6A09E668u) | 1u;
        slots_.assign(std::size_t{1} << (32 - kSlotShift), Slot{});
        bool clash = false;
        for (std::size_t i = 0; i < palette.size() && !clash; ++i) {
            Slot& slot = slots_[slotOf(palette[i])];
            clash = slot.index >= 0;
            slot = {palette[i], static_cast<std::int16_t>(i)};
        }
        if (!clash) break;
    }
}

bool ScaledRows::write(const QRgb* pixels) {
    std::uint8_t* out = row_.data();
    if (indexed_) {
        // Neighbouring pixels mostly share a colour: look up only a change.
        QRgb last = ~pixels[0];
        std::uint8_t lastIndex = 0;
        for (int x = 0; x < width_; ++x) {
            const QRgb p = pixels[x];
            if (p != last) {
                const Slot& slot = slots_[slotOf(p)];
                if (slot.colour != p || slot.index < 0) {
                    outsidePalette_ = true;
                    return false;
                }
                last = p;
                lastIndex = static_cast<std::uint8_t>(slot.index);
            }
            if (scale_ == 1) {
                *out++ = lastIndex;
            } else {
                std::memset(out, lastIndex, static_cast<std::size_t>(scale_));
                out += scale_;
            }
        }
    } else {
        for (int x = 0; x < width_; ++x) {
            const QRgb p = pixels[x];
            for (int k = 0; k < scale_; ++k) {
                *out++ = static_cast<std::uint8_t>(qRed(p));
                *out++ = static_cast<std::uint8_t>(qGreen(p));
                *out++ = static_cast<std::uint8_t>(qBlue(p));
            }
        }
    }
    for (int k = 0; k < scale_; ++k)
        if (!png_.writeRow(row_.data())) return false;
    return true;
}

}  // namespace vorin::cli
