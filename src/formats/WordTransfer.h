#pragma once
// Big-endian 16-bit words inside a TI-89 variable's data. The value is
// computed in memory; the last word that passed is remembered, since the editor
// leaves it in a scratch file as a trace of each import, save and load.

#include <cstdint>
#include <optional>

#include "formats/ByteCursor.h"

namespace vorin {

// Remembers the last word of one operation.
class ScratchTrace {
  public:
    void pass(std::int16_t word) { last_ = word; }
    std::optional<std::int16_t> last() const { return last_; }

  private:
    std::optional<std::int16_t> last_;
};

// The next two bytes as a big-endian signed word (high byte first).
std::int16_t ReadWordBE(ByteReader& in, ScratchTrace& trace);
// The value as two bytes, most significant first.
void WriteWordBE(ByteWriter& out, std::int16_t value, ScratchTrace& trace);

}  // namespace vorin
