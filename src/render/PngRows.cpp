#include "render/PngRows.h"

#include <cstring>

namespace vorin {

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
            // A colour given twice keeps its first index: it is no clash.
            if (slot.taken && slot.colour == palette[i]) continue;
            clash = slot.taken;
            slot = {palette[i], true, static_cast<std::uint8_t>(i)};
        }
        if (!clash) break;
    }
}

bool ScaledRows::writeIndices(const QRgb* pixels) {
    std::uint8_t* out = row_.data();
    // Neighbouring pixels mostly share a colour: look up only a change.
    QRgb last = ~pixels[0];
    std::uint8_t lastIndex = 0;
    for (int x = 0; x < width_; ++x) {
        const QRgb p = pixels[x];
        if (p != last) {
            const Slot& slot = slots_[slotOf(p)];
            if (slot.colour != p || !slot.taken) return false;
            last = p;
            lastIndex = slot.index;
        }
        if (scale_ == 1) {
            *out++ = lastIndex;
        } else {
            std::memset(out, lastIndex, static_cast<std::size_t>(scale_));
            out += scale_;
        }
    }
    return true;
}

void ScaledRows::writeRgb(const QRgb* pixels) {
    std::uint8_t* out = row_.data();
    for (int x = 0; x < width_; ++x) {
        const QRgb p = pixels[x];
        for (int k = 0; k < scale_; ++k) {
            *out++ = static_cast<std::uint8_t>(qRed(p));
            *out++ = static_cast<std::uint8_t>(qGreen(p));
            *out++ = static_cast<std::uint8_t>(qBlue(p));
        }
    }
}

std::expected<void, ScaledRows::Fault> ScaledRows::write(const QRgb* pixels) {
    if (!indexed_)
        writeRgb(pixels);
    else if (!writeIndices(pixels))
        return std::unexpected(Fault::OutsidePalette);
    for (int k = 0; k < scale_; ++k)
        if (!png_.writeRow(row_.data())) return std::unexpected(Fault::NotWritten);
    return {};
}

}  // namespace vorin
