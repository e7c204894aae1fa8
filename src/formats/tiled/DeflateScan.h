#pragma once
// Whether a zlib or gzip stream inflates to nothing but zero bytes, found without inflating
// it. A match copies bytes that came before it, so while every literal so far was zero, so is
// every byte a match makes: the stream is all zeros exactly when all its literals are. The
// scan therefore reads the stream's codes and never makes its output, and takes time that
// grows with the stream, not with what it would inflate to: an empty layer of a million cells
// packs into 4 KB, and a map of thousands of such layers would otherwise inflate gigabytes.
// The stream is checked as zlib checks it, with zlib's words for what is wrong, but for its
// check value, which is known without the output only when the output is all zeros: it is
// checked for such a stream alone.

#include <QString>
#include <cstdint>
#include <span>

namespace vorin {

enum class DeflateWrapper { Zlib, Gzip };

struct DeflateScan {
    enum class Outcome {
        Whole,      // the stream ends, and nothing follows it
        TooLong,    // it would inflate to more than the size looked for
        Trailing,   // `trailing` bytes follow its end
        Truncated,  // the input ends inside the stream
        Corrupt,    // `problem` says what zlib would say
    };
    Outcome outcome = Outcome::Corrupt;
    std::uint64_t inflated = 0;  // what it inflates to, as far as it was read
    bool nonZero = false;        // a byte other than 0 among them
    std::uint64_t trailing = 0;
    QString problem;
};

// Reads the stream no further than its first maxSize + 1 inflated bytes.
DeflateScan ScanDeflate(std::span<const std::uint8_t> stream, DeflateWrapper wrapper,
                        std::uint64_t maxSize);

}  // namespace vorin
