#pragma once
// Searching a row of a layer for the edges of runs of one value, eight cells at
// a time: a fill reads each row of its region several times, and a cell at a
// time would cost it more than writing the region does.

#include <bit>
#include <cstdint>
#include <cstring>

#include "model/Level.h"

namespace vorin {

// What a search stops at: a cell that holds the value, or one that does not.
enum class Seek : bool { Other, Same };

namespace cell_runs {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kLowBits = kEveryByte * 0x7f;
inline constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

// The top bit of each of the eight cells that the search stops at; exact for
// every byte, with no carry from one into the next.
inline std::uint64_t Flags(const std::uint8_t* cells, std::uint8_t value, Seek seek) {
    std::uint64_t word;
    std::memcpy(&word, cells, sizeof word);
    const std::uint64_t diff = word ^ (kEveryByte * value);
    const std::uint64_t same = ~(((diff & kLowBits) + kLowBits) | diff | kLowBits);
    return seek == Seek::Same ? same : same ^ kHighBits;
}

// Offsets in memory order of the first and the last flagged byte.
inline int FirstFlag(std::uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
    return std::countl_zero(flags) / 8;
}
inline int LastFlag(std::uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little)
        return 7 - std::countl_zero(flags) / 8;
    return 7 - std::countr_zero(flags) / 8;
}

}  // namespace cell_runs

// The first column of from..to that the search stops at; to + 1 when there is none.
inline int FindInRow(const LayerRow& row, int from, int to, std::uint8_t value, Seek seek) {
    int col = from;
    for (; col + 7 <= to; col += 8)
        if (const auto flags = cell_runs::Flags(row.data() + col, value, seek))
            return col + cell_runs::FirstFlag(flags);
    for (; col <= to; ++col)
        if ((row[col] == value) == (seek == Seek::Same)) return col;
    return to + 1;
}

// The last such column of from..to; from - 1 when there is none.
inline int FindInRowBack(const LayerRow& row, int from, int to, std::uint8_t value, Seek seek) {
    int col = to;
    for (; col - 7 >= from; col -= 8)
        if (const auto flags = cell_runs::Flags(row.data() + col - 7, value, seek))
            return col - 7 + cell_runs::LastFlag(flags);
    for (; col >= from; --col)
        if ((row[col] == value) == (seek == Seek::Same)) return col;
    return from - 1;
}

}  // namespace vorin
