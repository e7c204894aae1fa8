#pragma once
// A run's own hidden folder inside an output folder, `.vorin-run.<pid>.<start>.<random>`, that holds
// the new files of its saves until they are renamed into place, and a lock file that says
// which process made it. A run that is killed outright leaves the folder behind; a later
// run can then tell a dead run's folder from a live one's and clear it.

#include <sys/types.h>

#include <QByteArray>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "system/SignalCleanup.h"
#include "system/SystemCalls.h"

namespace vorin {

class RunFolder {
  public:
    // Makes the run folder in the folder open as parent (0700), with its lock file written
    // and locked for as long as it lives. Gives the errno.
    static std::expected<std::unique_ptr<RunFolder>, int> Make(int parent);
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Removes the lock file and the folder, which the saves have emptied by then.
    ~RunFolder();

    int fd() const { return fd_.get(); }

  private:
    RunFolder(int parent, QByteArray name, int fd);

    int parent_;
    QByteArray name_;
    posix::UniqueFd fd_;
    posix::UniqueFd lock_{-1};
    posix::CleanupEntry folderEntry_;  // after the names and descriptors: it ends first
    posix::CleanupEntry lockEntry_;
};

// The new file of a save in a run folder, "new.<n>", and a replaced file's second name kept
// to put it back, "old.<n>": no other name in a run folder is a run's own.
QByteArray RunFileName(const char* kind, std::uint64_t number);

// A run that had ended without clearing its folder, and what was cleared of it.
struct DeadRun {
    std::int64_t pid = 0;
    std::size_t files = 0;  // the new files and second names removed, not the lock
};

// Clears the run folders in the folder open as folder that runs which are gone left: a
// folder of the effective user whose lock file can be locked and names a process that no
// longer runs (another boot, no such process, or one started at another time). Only a run's
// own files go, then the lock and the folder if empty; anything else stays as it is.
std::vector<DeadRun> ClearDeadRuns(int folder);

}  // namespace vorin
