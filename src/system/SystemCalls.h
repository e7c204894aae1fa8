#pragma once
// What the file units share of the system's calls: a descriptor that closes itself, every
// byte of a write, a file's stamp, and the system's own words for what went wrong.

#include <sys/types.h>

#include <QString>
#include <cstdint>
#include <span>
#include <utility>

#include "system/FileStamp.h"

struct stat;

namespace vorin::posix {

// Closes the descriptor it holds when it goes out of scope.
class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd();
    int get() const { return fd_; }
    // Closes now and gives the errno of a failed close (NFS reports write errors there), or 0.
    int close();

  private:
    int fd_;
};

// Opens a folder relative to at for the *at calls: for reading where it may be read, else by
// its place alone (O_PATH). flags adds O_NOFOLLOW where wanted. Gives the descriptor or -1.
int OpenFolderAt(int at, const char* name, int flags);

// Writes every byte, through short writes and interruptions. Gives 0 or the errno.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

FileStamp StampOf(const struct stat& st);

// The system's own words for an error number, as the system's locale gives them.
QString SystemReason(int err);

// What a name that is not a regular file is, for the messages: "a folder", "a named pipe".
QString WhatItIs(mode_t mode);

// "\"<path>\" cannot be written: <reason>"
QString CannotWrite(const QString& path, const QString& reason);
// "\"<path>\" is a named pipe, not a file"
QString NotAFileMessage(const QString& path, mode_t mode);

}  // namespace vorin::posix
