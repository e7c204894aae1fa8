#pragma once
// A file system of 64 KiB of its own, mounted on a folder for one test, so that a write
// can run out of room for real. Mounting needs root and a system that allows it: where
// either is missing the test is skipped, not failed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vorin::testing {

class SmallDisk {
  public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts the disk on the folder; gives why it could not, for the test to skip with, or
    // nothing when it is mounted.
    std::string mount(const QString& folder) {
        if (::geteuid() != 0) return "mounting a small tmpfs needs root";
        const QByteArray native = QFile::encodeName(folder);
        if (::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            return std::string("mounting a small tmpfs was refused: ") + std::strerror(errno);
        folder_ = native;
        return {};
    }
    // From the fixture's TearDown: detached even while a file on it is still open.
    void unmount() {
        if (!folder_.isEmpty()) {
            EXPECT_EQ(::umount2(folder_.constData(), MNT_DETACH), 0);
            folder_.clear();
        }
    }

    // Writes a file until the disk is full: folders can still be made, files not.
    static void Fill(const QString& path) {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(512, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const int err = errno;
        ::close(fd);
        ASSERT_EQ(err, ENOSPC);
    }

  private:
    QByteArray folder_;  // where it is mounted; empty when it is not
};

}  // namespace vorin::testing
