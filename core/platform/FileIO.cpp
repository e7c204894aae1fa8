#include "core/platform/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vorin::platform {

std::expected<std::vector<std::uint8_t>, QString> ReadWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    if (!info.exists()) return std::unexpected(QStringLiteral("the file does not exist"));
    if (info.isDir()) return std::unexpected(QStringLiteral("it is a folder, not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::unexpected(file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::unexpected(file.errorString());
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes) {
    if (path.isEmpty()) return std::unexpected(QStringLiteral("no file name was given"));
    if (QFileInfo(path).isDir())
        return std::unexpected(QStringLiteral("\"%1\" is a folder, not a file").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(
            QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    const auto written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        return std::unexpected(QStringLiteral("\"%1\" cannot be written: %2").arg(path, why));
    }
    if (!file.commit())
        return std::unexpected(
            QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    return {};
}

std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::unexpected(
            QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    const auto written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()))
        return std::unexpected(
            QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    return {};
}

bool OverwriteFileStart(const QString& path, std::span<const std::uint8_t> bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const auto written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return written == static_cast<qint64>(bytes.size());
}

}  // namespace vorin::platform
