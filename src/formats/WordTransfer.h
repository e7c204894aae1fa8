#pragma once
// Big-endian 16-bit words inside a TI-89 variable's data. The value is
// computed in memory; the scratch files "dumm.ddd" (reading) and "hae.hae"
// (writing) are kept only as a trace of the last word that passed, written
// once at the end of an import, save or load.

#include <QString>
#include <cstdint>
#include <optional>

#include "formats/ByteCursor.h"

namespace vorin {

inline constexpr const char* kScratchReadFile = "dumm.ddd";
inline constexpr const char* kScratchWriteFile = "hae.hae";

// Remembers the last word of one operation and leaves it in a scratch file.
class ScratchTrace {
  public:
    void pass(std::int16_t word) { last_ = word; }
    std::optional<std::int16_t> last() const { return last_; }
    // Writes the last word, least significant byte first, over the first two
    // bytes of the file; the rest of an older file stays. Nothing happens when
    // no word passed. A file that cannot be written is not an error of the
    // operation: the result only says whether it worked.
    bool flush(const QString& path) const;

  private:
    std::optional<std::int16_t> last_;
};

// The next two bytes as a big-endian signed word (high byte first).
std::int16_t ReadWordBE(ByteReader& in, ScratchTrace& trace);
// The value as two bytes, most significant first.
void WriteWordBE(ByteWriter& out, std::int16_t value, ScratchTrace& trace);

}  // namespace vorin
