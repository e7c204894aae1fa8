#pragma once
// A folder held by its descriptor for the whole of a save: its files are looked at, made,
// renamed, removed and synced by their names in it, so a path that turns into another folder
// meanwhile (a link changed, a folder renamed) changes nothing of what the save does.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <utility>

#include "system/RunFolder.h"
#include "system/SystemCalls.h"

namespace vorin {

// The dead runs cleared from a folder as a program first holds it (RunFolder.h).
struct ClearedRuns {
    QString folder;  // as the program named it
    DeadRun run;
};
// What a program is told of each dead run cleared; with none set (the default), the folders
// it holds are not looked through. The system prints nothing itself.
void ClearDeadRunsWith(std::function<void(const ClearedRuns&)> report);

class HeldFolder {
  public:
    // Opens the folder of that name (links followed); one that may not be read is held by
    // its place alone (O_PATH), which the calls relative to it allow. Gives the errno.
    static std::expected<std::shared_ptr<HeldFolder>, int> Open(const QByteArray& native);
    // Takes over a folder's descriptor opened already.
    static std::shared_ptr<HeldFolder> Adopt(int fd, QByteArray native);
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    int fd() const { return fd_.get(); }
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    const QByteArray& native() const { return native_; }

    // The run folder (RunFolder.h) holds the new files: made with the first, removed with
    // the last. A new file there ("new.<n>", O_EXCL, rights 0666 under the umask): its name
    // and descriptor, or the errno.
    std::expected<std::pair<QByteArray, int>, int> createTemporary();
    // A name in the run folder for a replaced file's second name ("old.<n>"), or the errno.
    std::expected<QByteArray, int> reserveName();
    // A name given by createTemporary or reserveName is gone from the run folder.
    void release();
    // The run folder's descriptor, while a name in it is in use.
    int runFd() const { return run_ ? run_->fd() : -1; }

    // Holds off every other batch written into this folder (flock) while it lives.
    class BatchLock {
      public:
        explicit BatchLock(int fd);
        BatchLock(const BatchLock&) = delete;
        BatchLock& operator=(const BatchLock&) = delete;
        ~BatchLock();

      private:
        int fd_;
        bool locked_ = false;
    };

  private:
    HeldFolder(int fd, QByteArray native);
    std::expected<void, int> useRunFolder();

    posix::UniqueFd fd_;
    QByteArray native_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::unique_ptr<RunFolder> run_;
    int namesInUse_ = 0;
    std::uint64_t nextNumber_ = 0;
};

}  // namespace vorin
