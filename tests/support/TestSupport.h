#pragma once
// Small helpers shared by the tests of every library: bytes and files (Qt Core only).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vorin::testing {

// Bytes from a hex text such as "2A 2A 54 49"; blanks are ignored.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    const QByteArray raw = QByteArray::fromHex(QByteArray::fromStdString(text));
    return {raw.begin(), raw.end()};
}

inline std::vector<std::uint8_t> ReadFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    return {data.begin(), data.end()};
}

inline void WriteFileBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace vorin::testing

// Texts in test failures read as text, not as a list of 2-byte objects.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
