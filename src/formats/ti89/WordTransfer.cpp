/*
 * Builds big-endian words from single-byte reads and writes.
 */
#include "formats/ti89/WordTransfer.h"

namespace vorin {

std::int16_t ReadWordBE(ByteReader& in) {
    // Separate statements fix the order of the reads, which the operands of | would not.
    const std::uint8_t high = in.u8();
    const std::uint8_t low = in.u8();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
}

void WriteWordBE(ByteWriter& out, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    out.u8(static_cast<std::uint8_t>(u >> 8));
    out.u8(static_cast<std::uint8_t>(u & 0xFF));
}

}  // namespace vorin
