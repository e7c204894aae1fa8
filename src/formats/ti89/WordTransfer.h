#pragma once
// Big-endian 16-bit words inside a TI-89 variable's data, the rest of the file
// being little-endian.

#include <cstdint>

#include "formats/ti89/ByteCursor.h"

namespace vorin {

// The next two bytes as a big-endian signed word (high byte first).
std::int16_t ReadWordBE(ByteReader& in);
// The value as two bytes, most significant first.
void WriteWordBE(ByteWriter& out, std::int16_t value);

}  // namespace vorin
