#include "formats/WordTransfer.h"

#include <array>

#include "formats/FileIO.h"

namespace vorin {

bool ScratchTrace::flush(const QString& path) const {
    if (!last_) return true;
    const auto u = static_cast<std::uint16_t>(*last_);
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(u & 0xFF),
                                            static_cast<std::uint8_t>(u >> 8)};
    return OverwriteFileStart(path, bytes);
}

std::int16_t ReadWordBE(ByteReader& in, ScratchTrace& trace) {
    const std::uint8_t high = in.u8();
    const std::uint8_t low = in.u8();
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
    trace.pass(value);
    return value;
}

void WriteWordBE(ByteWriter& out, std::int16_t value, ScratchTrace& trace) {
    const auto u = static_cast<std::uint16_t>(value);
    out.u8(static_cast<std::uint8_t>(u >> 8));
    out.u8(static_cast<std::uint8_t>(u & 0xFF));
    trace.pass(value);
}

}  // namespace vorin
