#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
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

// A 16 x 16 picture of one colour, as the loaded pictures are (32-bit RGB).
inline QImage SolidPicture(QRgb colour) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Runs a block with the process's working directory set to dir, and back.
class ScopedWorkingDir {
  public:
    explicit ScopedWorkingDir(const QString& dir) : old_(QDir::currentPath()) {
        QDir::setCurrent(dir);
    }
    ~ScopedWorkingDir() { QDir::setCurrent(old_); }

  private:
    QString old_;
};

}  // namespace vorin::testing
