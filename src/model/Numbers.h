#pragma once
// The number test and conversion that the size boxes and the file-name check use.

#include <QString>
#include <cstdint>
#include <optional>

namespace vorin {

// The value of the text when it parses whole as a number, blanks around it
// ignored, in the system locale or the C locale (12, -3, 2.5, 1e2).
std::optional<double> ParseNumber(const QString& text);

inline bool IsNumeric(const QString& text) {
    return ParseNumber(text).has_value();
}

// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value);

// The value rounded half to even as a 16-bit integer, or nothing when it does
// not fit -32768..32767 (or is not finite).
std::optional<std::int16_t> ToInteger16(double value);

}  // namespace vorin
