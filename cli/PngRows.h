#pragma once
// Pictures of 32-bit pixels as the rows of a PNG written one row at a time:
// scaled, and as palette indices when the picture has at most 256 colours (a
// third of the bytes to compress).

#include <QRgb>
#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "formats/pictures/PngImage.h"
#include "system/SafeSave.h"

namespace vorin::cli {

// The PNG writer (formats/pictures/PngImage.h) with its bytes going into the stream of a
// safe save; a failed write gives the stream's own reason.
std::expected<std::unique_ptr<PngRowWriter>, QString> StartPng(SafeFileStream& out, int width,
                                                               int height,
                                                               std::span<const QRgb> palette);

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
