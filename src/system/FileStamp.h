#pragma once
// Which file a name led to when it was read, and as what: an in-place rewrite checks it again
// just before it replaces the file, so that it never puts back an older content over a file
// that another program saved in between.

#include <cstdint>

namespace vorin {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    std::int64_t changedNs = 0;   // status change time: a rewrite of the same size and time
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace vorin
