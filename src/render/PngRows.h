#pragma once
// Pictures of 32-bit pixels as the rows of a PNG written one row at a time:
// scaled, and as palette indices when the picture has at most 256 colours (a
// third of the bytes to compress).

#include <QRgb>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "formats/pictures/PngImage.h"

namespace vorin {

// Turns rows of 32-bit pixels into the PNG writer's rows (formats/pictures/PngImage.h), each
// pixel repeated scale times across and each row scale times down.
class ScaledRows {
  public:
    // Why a row was not taken.
    enum class Fault {
        NotWritten,      // the writer failed; its finish says why
        OutsidePalette,  // a pixel's colour is not in the palette
    };
    // The palette must hold every colour the rows bring; empty for RGB.
    ScaledRows(PngRowWriter& png, int width, int scale, std::span<const QRgb> palette);
    std::expected<void, Fault> write(const QRgb* pixels);

  private:
    struct Slot {
        QRgb colour = 0;
        bool taken = false;
        std::uint8_t index = 0;
    };
    std::size_t slotOf(QRgb colour) const { return (colour * multiplier_) >> kSlotShift; }
    // False when a colour is not in the palette.
    bool writeIndices(const QRgb* pixels);
    void writeRgb(const QRgb* pixels);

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
};

}  // namespace vorin
