#include "formats/ti89/VariableFileNames.h"

#include <cstdint>
#include <iterator>

namespace vorin {
namespace {

// The extensions TiLP gives the TI-89's variable types; "89?" for the others.
struct TypeExtension {
    std::uint8_t type;
    const char* extension;
};
constexpr TypeExtension kExtensions[] = {
    {0x00, "89e"}, {0x04, "89l"},   {0x06, "89m"},   {0x0A, "89c"}, {0x0B, "89t"},
    {0x0C, "89s"}, {0x0D, "89d"},   {0x0E, "89a"},   {0x10, "89i"}, {0x12, "89p"},
    {0x13, "89f"}, {0x14, "89x"},   {0x18, "89clk"}, {0x1C, "89y"}, {0x1D, "89g"},
    {0x21, "89z"}, {0x22, "89idl"}, {0x23, "89u"},   {0x24, "89k"}, {0x25, "89q"},
};

// The calculator's characters 0x80..0x94, the Greek letters a name may hold.
constexpr char16_t kGreek[] = {0x3B1, 0x3B2, 0x393, 0x3B3, 0x394, 0x3B4, 0x3B5,
                               0x3B6, 0x3B8, 0x3BB, 0x3BE, 0x3A0, 0x3C0, 0x3C1,
                               0x3A3, 0x3C3, 0x3C4, 0x3C6, 0x3C8, 0x3A9, 0x3C9};

// The character of a name byte in a file name; '_' where the byte could steer
// the path (a separator, a dot) or has no plain form. The upper half follows
// the calculator's character set, which is Latin-1 but for a few symbols.
QChar FileNameChar(std::uint8_t c) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '.') return u'_';
    if (c < 0x80) return QChar(c);
    if (c < 0x80 + std::size(kGreek)) return QChar(kGreek[c - 0x80]);
    if (c < 0xA0) return u'_';  // symbols with no single character of their own
    switch (c) {
        case 0xA0:
            return QChar(0x2026);
        case 0xA8:
            return QChar(0x221A);
        case 0xAD:
            return QChar(0x2212);
        case 0xB8:
            return QChar(0x207A);
        case 0xBC:
            return QChar(0x2202);
        case 0xBD:
            return QChar(0x222B);
        case 0xBE:
            return QChar(0x221E);
        default:
            return QChar(c);
    }
}

QString FileNamePart(const NameField& field) {
    QString part;
    for (const char c : TextToFirstNul(field)) part += FileNameChar(static_cast<std::uint8_t>(c));
    return part.isEmpty() ? QStringLiteral("_") : part;
}

}  // namespace

QString VariableFileName(const GroupVariable& variable) {
    QString extension = QStringLiteral("89?");
    for (const TypeExtension& e : kExtensions)
        if (e.type == variable.type) extension = QLatin1String(e.extension);
    const QString name = FileNamePart(variable.name) + u'.' + extension;
    if (TextToFirstNul(variable.folder).empty()) return name;
    return FileNamePart(variable.folder) + u'.' + name;
}

}  // namespace vorin
