#pragma once
// What the tests of file access share: a folder of their own for each test (or a small
// file system of its own), files that are not what they seem made in it (pipes, sockets,
// links), and the bytes and texts the checks compare.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Deadline.h"
#include "OrdinaryUser.h"
#include "SmallDisk.h"
#include "TestSupport.h"

namespace vorin {

using namespace std::chrono_literals;
using vorin::testing::AsOrdinaryUser;
using vorin::testing::ReadFileBytes;
using vorin::testing::SmallDisk;
using vorin::testing::WithinDeadline;

inline constexpr auto kLimit = 10s;

inline std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

inline std::string Text(const QString& s) {
    return s.toStdString();
}
inline QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// What the test file system holds at a path, read without following a last link.
inline std::optional<struct stat> LookAt(const QString& path) {
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

inline void Put(const QString& path, const std::vector<std::uint8_t>& bytes, mode_t mode = 0644) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Text(path);
    ASSERT_EQ(
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
    file.close();
    ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
}

inline void MakeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(Native(path).constData(), 0666), 0);
}
inline void MakeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0);
}
inline void MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = Native(path);
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the socket file stays
}

inline std::string LinkText(const QString& link) {
    char text[4096];
    const ssize_t n = ::readlink(Native(link).constData(), text, sizeof text);
    return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
}

inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString at(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }

    QTemporaryDir dir_;
};

// A small file system of its own, mounted for one test; skipped where mounting is not allowed.
class SmallDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (const std::string refused = disk_.mount(dir_.path()); !refused.empty())
            GTEST_SKIP() << refused;
    }
    void TearDown() override { disk_.unmount(); }
    QString at(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    SmallDisk disk_;
};

}  // namespace vorin
