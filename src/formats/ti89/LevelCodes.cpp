/*
 * Packs level layers into run-length codes and unpacks them. A code is either one byte, a cell's
 * value plus kSingleOffset, or two bytes, a run length and a value; runs carry on from one row
 * into the next. ForEachStretch finds the stretches for both CountLayerCodes and WriteLayerCodes,
 * so the measured and the written sizes agree. ReadLayerCodes also reads the big-endian count of
 * codes in front, which WriteLayerCodes does not write.
 */
#include "formats/ti89/LevelCodes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorin {

namespace {

// Byte index of the lowest-addressed non-zero byte of a word read from memory.
inline int FirstSetByte(std::uint64_t x) {
    // The word must not be 0. On a little-endian machine the lowest address holds the lowest bits:
    // 0x50000 has 16 trailing zero bits, which gives byte 2.
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(x) >> 3;
    else
        return std::countl_zero(x) >> 3;
}

// The first index at or after i in p[0..n) whose byte differs from v, or n.
// Levels are mostly long stretches of one value, so the scan goes a word at a
// time and never reads past p[n - 1].
inline int FirstDifferent(const std::uint8_t* p, int i, int n, std::uint8_t v) {
    // Multiplying copies v into all eight bytes, so XOR leaves a zero byte just where a cell
    // equals v. memcpy loads from any alignment.
    const std::uint64_t pattern = 0x0101010101010101ULL * v;
    for (; i + 16 <= n; i += 16) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        a ^= pattern;
        b ^= pattern;
        if (a | b) return i + (a ? FirstSetByte(a) : 8 + FirstSetByte(b));
    }
    if (i + 8 <= n) {
        std::uint64_t a;
        std::memcpy(&a, p + i, 8);
        a ^= pattern;
        if (a) return i + FirstSetByte(a);
        i += 8;
    }
    while (i < n && p[i] == v) ++i;
    return i;
}

// Calls onStretch(value, length, row, col) for every maximal stretch of equal
// values in scan order, with the position of its first cell. The encoding of
// a stretch depends on nothing else, so counting and writing share this walk.
template <class OnStretch>
void ForEachStretch(const Layer& layer, int lastRow, int lastCol, OnStretch&& onStretch) {
    lastRow = std::min(lastRow, kMaxIndex);
    lastCol = std::min(lastCol, kMaxIndex);
    // A negative last row or column means no cells, hence no codes.
    if (lastRow < 0 || lastCol < 0) return;
    const int width = lastCol + 1;
    // Starting from the first cell's own value means that no stretch of length 0 is reported. A
    // row's end does not close a stretch: with width 3, the rows 7 7 4 and 4 4 9 give 7 twice from
    // (0, 0), 4 three times from (0, 2) and 9 once from (1, 2).
    std::uint8_t value = layer[0][0];
    std::int32_t length = 0;  // up to 1001 * 1001 cells
    int startRow = 0;
    int startCol = 0;
    for (int r = 0; r <= lastRow; ++r) {
        const std::uint8_t* p = layer[static_cast<std::size_t>(r)].data();
        int i = 0;
        for (;;) {
            const int j = FirstDifferent(p, i, width, value);
            length += j - i;
            if (j == width) break;
            onStretch(value, length, startRow, startCol);
            value = p[j];
            length = 0;
            startRow = r;
            startCol = j;
            i = j;
        }
    }
    // The last stretch has no differing cell after it to trigger the call in the loop.
    onStretch(value, length, startRow, startCol);
}

// A stretch of length cells is full runs of 55, then a shorter run (2..54) or
// a single code (1 cell) for the rest.
struct StretchCodes {
    std::int32_t fullRuns;
    std::int32_t rest;
    std::int32_t codes() const { return fullRuns + (rest > 0 ? 1 : 0); }
    std::int32_t bytes() const { return 2 * fullRuns + (rest >= 2 ? 2 : rest); }
};

// A length of 111 gives two full runs and a rest of 1: 3 codes in 5 bytes. A length of 112 leaves
// a rest of 2 and takes 6 bytes.
inline StretchCodes SplitStretch(std::int32_t length) {
    return {length / kRunLimit, length % kRunLimit};
}

}  // namespace

LayerCodeSize CountLayerCodes(const Layer& layer, std::int16_t lastRow, std::int16_t lastCol) {
    LayerCodeSize size;
    ForEachStretch(layer, lastRow, lastCol,
                   [&size](std::uint8_t value, std::int32_t length, int row, int col) {
                       const StretchCodes split = SplitStretch(length);
                       size.codes += split.codes();
                       size.bytes += split.bytes();
                       // Stretches come in scan order, so the first hit is the earliest such cell.
                       if (value > kMaxSingleValue && !size.unstorableCell)
                           size.unstorableCell = CellPosition{static_cast<std::int16_t>(row),
                                                              static_cast<std::int16_t>(col)};
                   });
    return size;
}

void WriteLayerCodes(ByteWriter& out, const Layer& layer, std::int16_t lastRow,
                     std::int16_t lastCol) {
    std::vector<std::uint8_t>& bytes = out.bytes();
    ForEachStretch(layer, lastRow, lastCol,
                   [&bytes](std::uint8_t value, std::int32_t length, int, int) {
                       const StretchCodes split = SplitStretch(length);
                       const std::size_t at = bytes.size();
                       bytes.resize(at + static_cast<std::size_t>(split.bytes()));
                       // Taken after the resize, which may move the buffer. The loop and the
                       // branches below fill exactly split.bytes() bytes.
                       std::uint8_t* q = bytes.data() + at;
                       for (std::int32_t k = 0; k < split.fullRuns; ++k) {
                           *q++ = kRunLimit;
                           *q++ = value;
                       }
                       if (split.rest >= 2) {
                           *q++ = static_cast<std::uint8_t>(split.rest);
                           *q++ = value;
                       } else if (split.rest == 1) {
                           *q++ = static_cast<std::uint8_t>(value + kSingleOffset);
                       }
                   });
}

namespace {
LayerCodeSize CountIntoEncodedLength(const Level& level, const Layer& layer,
                                     std::int32_t& encodedLength) {
    const LayerCodeSize size = CountLayerCodes(layer, level.lastRow, level.lastCol);
    // Added, not assigned, so that both layers can be summed into one length; the caller sets its
    // start value.
    encodedLength += size.bytes;
    return size;
}
}  // namespace

LayerCodeSize MeasureForeground(const Level& level, std::int32_t& encodedLength) {
    return CountIntoEncodedLength(level, level.foreground, encodedLength);
}

LayerCodeSize MeasureBackground(const Level& level, std::int32_t& encodedLength) {
    return CountIntoEncodedLength(level, level.background, encodedLength);
}

std::expected<std::int16_t, LayerCodeError> ReadLayerCodes(ByteReader& in, Layer& layer,
                                                           std::int16_t lastCol) {
    using Kind = LayerCodeError::Kind;
    if (in.remaining() < 2) return std::unexpected(LayerCodeError{Kind::CountCut, 0, 0, in.pos()});
    const std::int16_t count = ReadWordBE(in);
    // A count of 0 or below reads no codes, leaves the layer alone and is returned as it is, so
    // the width matters only above 0.
    if (count > 0 && (lastCol < 0 || lastCol > kMaxIndex))
        return std::unexpected(LayerCodeError{Kind::BadWidth, 0, count, in.pos()});

    const int width = lastCol + 1;
    int row = 0;
    int col = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::size_t at = in.pos();
        // u8 gives 0 past the end, which would pass for a run of length 0.
        if (in.remaining() == 0)
            return std::unexpected(LayerCodeError{Kind::CodesCut, k, count, at});
        const std::uint8_t first = in.u8();
        if (first >= kSingleOffset) {
            if (row > kMaxIndex)
                return std::unexpected(LayerCodeError{Kind::PastLayer, k, count, at});
            layer[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
                static_cast<std::uint8_t>(first - kSingleOffset);
            if (++col == width) {
                col = 0;
                ++row;
            }
            continue;
        }
        if (in.remaining() == 0)
            return std::unexpected(LayerCodeError{Kind::CodesCut, k, count, at});
        const std::uint8_t value = in.u8();
        int left = first;
        while (left > 0) {
            // A run is written in pieces up to each row's end: with width 3, a run of 7 from
            // column 1 fills 2, 3 and 2 cells. Testing the row before each piece, not after it,
            // lets the codes end exactly at the layer's last cell.
            if (row > kMaxIndex)
                return std::unexpected(LayerCodeError{Kind::PastLayer, k, count, at});
            const int n = std::min(left, width - col);
            std::memset(&layer[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)], value,
                        static_cast<std::size_t>(n));
            left -= n;
            col += n;
            if (col == width) {
                col = 0;
                ++row;
            }
        }
    }
    return count;
}

}  // namespace vorin
