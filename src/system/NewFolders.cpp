#include "system/NewFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/FileNames.h"
#include "system/SystemCalls.h"

namespace vorin {

std::expected<std::unique_ptr<NewFolders>, QString> NewFolders::Make(const QString& path) {
    auto fail = [&path](const QString& reason) {
        return std::unexpected(
            QStringLiteral("the folder \"%1\" cannot be made: %2").arg(path, reason));
    };
    if (const auto problem = FileNameProblem(path)) return fail(*problem);
    std::unique_ptr<NewFolders> folders(new NewFolders);
    const QByteArray native = NativeFileName(path);
    // Each folder of the path in turn, from the first: "a", "a/b", "a/b/c".
    for (qsizetype end = native.startsWith('/') ? 1 : 0; end < native.size();) {
        qsizetype next = native.indexOf('/', end);
        if (next < 0) next = native.size();
        const QByteArray part = native.left(next);
        const QByteArray last = native.mid(end, next - end);
        end = next + 1;
        if (last.isEmpty() || last == "." || last == "..") continue;
        struct stat st {};
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return std::unexpected(QStringLiteral("\"%1\" is there and is not a folder")
                                           .arg(FileNameFromNative(part)));
            continue;
        }
        if (errno != ENOENT) return fail(posix::SystemReason(errno));
        // Made and registered with the signals held, so a signal finds every folder made and
        // never one that another program made in between.
        const posix::CleanupHandlersInstalled installed;
        const posix::SignalsHeld held;
        if (::mkdir(part.constData(), 0777) != 0) {
            if (errno == EEXIST && ::stat(part.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;  // another program made it meanwhile: it is theirs
            return fail(posix::SystemReason(errno));
        }
        Made& made = folders->made_.emplace_back(Made{part, {}});
        made.cleanup = posix::RegisterFolder(made.name);
    }
    return folders;
}

NewFolders::~NewFolders() {
    removeAll();
}

void NewFolders::keep() {
    for (Made& m : made_) m.cleanup.forget();
    made_.clear();
}

void NewFolders::removeAll() {
    const posix::SignalsHeld held;
    for (auto m = made_.rbegin(); m != made_.rend(); ++m) {
        ::rmdir(m->name.constData());  // one that holds something is no longer ours alone
        m->cleanup.forget();
    }
    made_.clear();
}

}  // namespace vorin
