#pragma once
// The folders a command makes for its outputs. They go again, deepest first and each only
// while empty, when the command fails or is refused after making them, and when SIGINT,
// SIGTERM or SIGHUP ends it, unless the command keeps them: a failed command leaves the disk
// as it found it. The path is walked one folder at a time by descriptors, so each folder made
// is removed from the folder it was made in, whatever the path names by then.

#include <QByteArray>
#include <QString>
#include <expected>
#include <memory>
#include <vector>

#include "system/HeldFolder.h"
#include "system/SignalCleanup.h"
#include "system/SystemCalls.h"

namespace vorin {

class NewFolders {
  public:
    // Makes every folder of the path that is missing, one at a time, through the name's own
    // bytes. Errors read "the folder "<path>" cannot be made: <reason>" or ""<part>" is there
    // and is not a folder"; whatever was made before the error is removed again.
    static std::expected<std::unique_ptr<NewFolders>, QString> Make(const QString& path);
    NewFolders(const NewFolders&) = delete;
    NewFolders& operator=(const NewFolders&) = delete;
    // Removes the folders made, unless kept.
    ~NewFolders();

    // The outputs are in place: the folders stay.
    void keep();
    bool madeAny() const { return !made_.empty(); }
    // The path's last folder, held: what is written through it lands there, whatever the
    // path names later.
    const std::shared_ptr<HeldFolder>& folder() const { return folder_; }

  private:
    NewFolders() = default;
    void removeAll();
    std::expected<int, QString> step(int at, const QByteArray& name, const QByteArray& part,
                                     const QString& path);

    struct Made {
        std::shared_ptr<posix::UniqueFd> parent;
        QByteArray name;
        dev_t device = 0;  // the folder made, told from one of that name made later
        ino_t inode = 0;
        posix::CleanupEntry cleanup;  // last: it ends before the name it holds
    };
    std::shared_ptr<posix::UniqueFd> current_;  // the folder the walk is in
    std::vector<Made> made_;                    // in the order made, parents first
    std::shared_ptr<HeldFolder> folder_;
};

}  // namespace vorin
