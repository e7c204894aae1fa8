#include "system/FileNames.h"

#include <algorithm>

namespace vorin {
namespace {

constexpr char16_t kRawByteBase = 0xDC00;  // stand-ins are U+DC80..U+DCFF

// The length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
int Utf8SequenceLength(const QByteArray& s, qsizetype i) {
    const auto byte = [&s](qsizetype k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;  // no encoded surrogates: those are the stand-ins
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (int k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

QString FileNameFromNative(const QByteArray& native) {
    QString name;
    name.reserve(native.size());
    qsizetype i = 0;
    while (i < native.size()) {
        const int length = Utf8SequenceLength(native, i);
        if (length == 0) {
            name += QChar(char16_t(kRawByteBase + static_cast<unsigned char>(native[i])));
            ++i;
        } else {
            name += QString::fromUtf8(native.constData() + i, length);
            i += length;
        }
    }
    return name;
}

QByteArray NativeFileName(const QString& name) {
    // Most names hold no stand-in, and are then plain UTF-8 (a start-up makes a thousand).
    const bool plain = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= kRawByteBase + 0x80 && c.unicode() <= kRawByteBase + 0xFF;
    });
    if (plain) return name.toUtf8();
    QByteArray native;
    native.reserve(name.size());
    qsizetype start = 0;  // the run of real text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto byte = RawFileNameByte(name, i);
        if (!byte) continue;
        native += QStringView(name).sliced(start, i - start).toUtf8();
        native += static_cast<char>(*byte);
        start = i + 1;
    }
    native += QStringView(name).sliced(start).toUtf8();
    return native;
}

std::optional<QString> FileNameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("no file name was given");
    if (name.contains(QChar(u'\0')))
        return QStringLiteral("the name holds a NUL byte, which no file name can hold");
    return std::nullopt;
}

std::optional<std::uint8_t> RawFileNameByte(QStringView text, qsizetype i) {
    const char16_t u = text[i].unicode();
    if (u < kRawByteBase + 0x80 || u > kRawByteBase + 0xFF) return std::nullopt;
    if (i > 0 && text[i - 1].isHighSurrogate()) return std::nullopt;
    return static_cast<std::uint8_t>(u - kRawByteBase);
}

}  // namespace vorin
