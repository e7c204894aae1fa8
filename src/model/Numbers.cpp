#include "model/Numbers.h"

#include <QLocale>
#include <cmath>

namespace vorin {

std::optional<double> ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Group separators are refused, so "1.500" is not a thousand-and-a-half
    // in one locale and one and a half in another.
    QLocale system = QLocale::system();
    system.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = system.toDouble(trimmed, &ok);
    if (!ok) value = c.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(value);
}

std::optional<std::int16_t> ToInteger16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = RoundHalfEven(value);
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace vorin
