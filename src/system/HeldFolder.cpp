/*
 * Keeps a folder open by descriptor and hands out names in a run folder inside it. Open goes
 * through Adopt, which has the leftovers of dead runs cleared before the folder is returned.
 * createTemporary and reserveName each count one use of the run folder, and the caller gives each
 * back with release. The clearing state is shared by the whole program under one mutex; the
 * counters of a HeldFolder have no lock.
 */
#include "system/HeldFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "system/FileNames.h"

namespace vorin {
namespace {

std::mutex gClearMutex;
std::function<void(const ClearedRuns&)> gReport;
std::set<std::pair<dev_t, ino_t>> gCleared;  // each folder is looked through once a run

// Clears what dead runs left in the folder, the first time this program holds it.
void ClearOnce(const HeldFolder& folder) {
    const std::lock_guard lock(gClearMutex);
    // Keyed by device and inode, so two paths to one folder count once.
    if (!gReport || !gCleared.insert({folder.device(), folder.inode()}).second) return;
    for (const DeadRun& run : ClearDeadRuns(folder.fd()))
        gReport({FileNameFromNative(folder.native()), run});
}

}  // namespace

void ClearDeadRunsWith(std::function<void(const ClearedRuns&)> report) {
    const std::lock_guard lock(gClearMutex);
    gReport = std::move(report);
    gCleared.clear();
}

HeldFolder::HeldFolder(int fd, QByteArray native) : fd_(fd), native_(std::move(native)) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

std::expected<std::shared_ptr<HeldFolder>, int> HeldFolder::Open(const QByteArray& native) {
    const int fd = posix::OpenFolderAt(AT_FDCWD, native.constData(), 0);
    if (fd < 0) return std::unexpected(errno);
    return Adopt(fd, native);
}

std::shared_ptr<HeldFolder> HeldFolder::Adopt(int fd, QByteArray native) {
    std::shared_ptr<HeldFolder> folder(new HeldFolder(fd, std::move(native)));
    ClearOnce(*folder);
    return folder;
}

HeldFolder::~HeldFolder() = default;

std::expected<void, int> HeldFolder::useRunFolder() {
    if (!run_) {
        auto made = RunFolder::Make(fd_.get());
        if (!made) return std::unexpected(made.error());
        run_ = std::move(*made);
    }
    // Counted only once the run folder exists, so a failed call leaves nothing to release.
    ++namesInUse_;
    return {};
}

void HeldFolder::release() {
    // With two names out, the first release leaves 1 and the second drops the run folder.
    // nextNumber_ is not reset, so later names go on counting.
    if (namesInUse_ > 0 && --namesInUse_ == 0) run_.reset();
}

std::expected<std::pair<QByteArray, int>, int> HeldFolder::createTemporary() {
    if (auto used = useRunFolder(); !used) return std::unexpected(used.error());
    for (;;) {
        QByteArray name = RunFileName("new", nextNumber_++);
        const int fd = ::openat(run_->fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) return std::pair{std::move(name), fd};
        if (errno == EEXIST) continue;  // never in a folder of our own, but harmless
        // Saved first, because release may drop the run folder and change errno.
        const int err = errno;
        release();
        return std::unexpected(err);
    }
}

std::expected<QByteArray, int> HeldFolder::reserveName() {
    if (auto used = useRunFolder(); !used) return std::unexpected(used.error());
    return RunFileName("old", nextNumber_++);
}

HeldFolder::BatchLock::BatchLock(int fd) : fd_(fd) {
    // A folder held by its place alone cannot be locked; its batches then go unserialised.
    int result;
    do result = ::flock(fd_, LOCK_EX);
    while (result != 0 && errno == EINTR);
    locked_ = result == 0;
}

HeldFolder::BatchLock::~BatchLock() {
    // The descriptor is borrowed, so it must stay open until here.
    if (locked_) ::flock(fd_, LOCK_UN);
}

}  // namespace vorin
