#pragma once
// A PNG written one pixel row at a time with libpng, so that a picture of any
// size passes through a buffer of one row: 8-bit RGB, or 8-bit indices into a
// palette when the picture has at most 256 colours (a third of the bytes to
// compress), rows top to bottom.

#include <QRgb>
#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "system/SafeSave.h"

struct png_struct_def;  // libpng's own, kept out of this header
struct png_info_def;

namespace vorin::cli {

// Pictures wider or taller than this are refused: it is what libpng and most
// readers of PNG accept without being told otherwise.
inline constexpr std::int64_t kMaxPngSide = 1'000'000;

class PngRowWriter {
  public:
    // Writes the PNG header for a picture of width x height pixels into out,
    // with the palette when one is given (at most 256 colours).
    static std::expected<std::unique_ptr<PngRowWriter>, QString> Start(
        SafeFileStream& out, int width, int height, std::span<const QRgb> palette);
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;
    ~PngRowWriter();

    // One row: width bytes of palette indices, or width x 3 bytes (R, G, B).
    // False once anything failed.
    bool writeRow(const std::uint8_t* row);
    // Ends the picture after its last row.
    std::expected<void, QString> finish();

  private:
    explicit PngRowWriter(SafeFileStream& out);
    bool begin(std::uint32_t width, std::uint32_t height, std::span<const QRgb> palette);
    bool end();
    static void OnError(::png_struct_def* png, const char* message);
    static void OnWarning(::png_struct_def* png, const char* message);
    static void OnWrite(::png_struct_def* png, unsigned char* data, std::size_t length);
    static void OnFlush(::png_struct_def* png);
    QString failure() const;

    SafeFileStream& out_;
    ::png_struct_def* png_ = nullptr;
    ::png_info_def* info_ = nullptr;
    char message_[200] = {};  // libpng's words for the last error, kept without allocating
    bool failed_ = false;
};

// Turns rows of 32-bit pixels into the writer's rows, each pixel repeated scale
// times across and each row scale times down.
class ScaledRows {
  public:
    // The palette must hold every colour the rows bring; empty for RGB.
    ScaledRows(PngRowWriter& png, int width, int scale, std::span<const QRgb> palette);
    // False when the writer failed, or a pixel's colour is not in the palette.
    bool write(const QRgb* pixels);
    bool outsidePalette() const { return outsidePalette_; }

  private:
    struct Slot {
        QRgb colour = 0;
        std::int16_t index = -1;  // -1: empty
    };
    std::size_t slotOf(QRgb colour) const { return (colour * multiplier_) >> kSlotShift; }

    static constexpr int kSlotShift = 20;  // 4096 slots, sixteen times the largest palette
    PngRowWriter& png_;
    int width_;
    int scale_;
    bool indexed_;
    std::vector<std::uint8_t> row_;
    // Colour to palette index in one look: a multiplier is chosen under which no
    // two colours of the palette share a slot. Colours are few, pixels many.
    std::vector<Slot> slots_;
    std::uint32_t multiplier_ = 0x9E3779B1u;
    bool outsidePalette_ = false;
};

}  // namespace vorin::cli
