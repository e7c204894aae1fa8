#include "system/DisplayText.h"

#include "system/FileNames.h"

namespace vorin {
namespace {

// Characters that reorder the text shown after them: a name could make itself look like
// another, or hide the end of a message.
bool IsDirectionControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

}  // namespace

QString Printable(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (const auto byte = RawFileNameByte(text, i))
            out += QStringLiteral("\\x%1").arg(unsigned{*byte}, 2, 16, QLatin1Char('0'));
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(unsigned{u}, 2, 16, QLatin1Char('0'));
        else if (IsDirectionControl(u))
            out += QStringLiteral("\\u%1").arg(unsigned{u}, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString ByteCount(std::int64_t count) {
    return Counted(count, "byte", "bytes");
}

QString Counted(std::int64_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString Hex8(std::uint8_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString Hex16(std::uint16_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

}  // namespace vorin
