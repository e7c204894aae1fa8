#include "system/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace vorin {
namespace {

using posix::UniqueFd;

constexpr char kRunPrefix[] = ".vorin-run.";
constexpr char kLockName[] = "lock";

// Reads a small file open as fd whole; empty when it cannot.
std::string ReadSmallFrom(int fd) {
    char buffer[4096];
    std::string text;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() > 16 * 1024) return {};
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Reads a small file of /proc whole; empty when it cannot.
std::string ReadSmall(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    const UniqueFd closing(fd);
    return ReadSmallFrom(fd);
}

std::string BootId() {
    std::string id = ReadSmall("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Field 22 of /proc/<pid>/stat, the process's start in clock ticks since boot: a process id
// that was given again belongs to a process with another start.
std::optional<std::uint64_t> StartTime(const std::string& statPath) {
    const std::string stat = ReadSmall(statPath.c_str());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t end = stat.find(' ', at);
        if (field == 22) return std::stoull(stat.substr(at, end - at));
        at = end;
    }
    return std::nullopt;
}

// This process as its run folders name it and their lock files tell it: read once, and again
// only in a child forked since.
struct ThisRun {
    pid_t pid = 0;
    std::uint64_t start = 0;  // 0: not known
    std::string bootId;
    std::string lockText;  // enough to tell later whether the process still runs
};

const ThisRun& ThisProcess() {
    static std::mutex mutex;
    static ThisRun run;
    const std::lock_guard lock(mutex);
    if (run.pid != ::getpid()) {
        run.pid = ::getpid();
        run.start = StartTime("/proc/self/stat").value_or(0);
        run.bootId = BootId();
        run.lockText = "pid " + std::to_string(run.pid) + "\nboot " + run.bootId + "\nstart " +
                       (run.start != 0 ? std::to_string(run.start) : std::string()) + "\nprogram " +
                       program_invocation_short_name + "\n";
    }
    return run;
}

// The value of a "key value" line of a lock file, or nothing.
std::optional<std::string> LockField(const std::string& text, const std::string& key) {
    const std::string start = key + ' ';
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, start.size(), start) == 0)
            return text.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return std::nullopt;
}

QByteArray RandomLetters(int count) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters;
    for (int i = 0; i < count; ++i)
        letters += kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})];
    return letters;
}

}  // namespace

QByteArray RunFileName(const char* kind, std::uint64_t number) {
    return QByteArray(kind) + '.' + QByteArray::number(static_cast<qulonglong>(number));
}

RunFolder::RunFolder(int parent, QByteArray name, int fd)
    : parent_(parent), name_(std::move(name)), fd_(fd) {}

// The lock file, written whole and locked before it has its name: a run killed at any moment
// leaves a complete lock or none. Where the file system makes no nameless file, it is made
// by its name, and the run folder's own name then tells who made it (RunIsGoneByName).
std::expected<UniqueFd, int> MakeLock(int run, const std::string& text) {
    const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size()};
    int fd = ::openat(run, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool nameless = fd >= 0;
    if (!nameless) fd = ::openat(run, kLockName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(errno);
    UniqueFd lock(fd);
    if (::flock(fd, LOCK_EX) != 0) return std::unexpected(errno);
    if (const int err = posix::WriteAll(fd, bytes); err != 0) return std::unexpected(err);
    if (nameless) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, path.c_str(), run, kLockName, AT_SYMLINK_FOLLOW) != 0)
            return std::unexpected(errno);
    }
    return lock;
}

std::expected<std::unique_ptr<RunFolder>, int> RunFolder::Make(int parent) {
    const posix::CleanupHandlersInstalled installed;
    const posix::SignalsHeld held;
    // The process and its start in the name too, so that a run killed before its lock has a
    // name can still be told gone.
    const ThisRun& self = ThisProcess();
    const QByteArray prefix = kRunPrefix + QByteArray::number(self.pid) + '.' +
                              QByteArray::number(static_cast<qulonglong>(self.start)) + '.';
    QByteArray name;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        name = prefix + RandomLetters(8);
        err = ::mkdirat(parent, name.constData(), 0700) == 0 ? 0 : errno;
    }
    if (err != 0) return std::unexpected(err);
    const int fd =
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
        return std::unexpected(err);
    }
    std::unique_ptr<RunFolder> run(new RunFolder(parent, std::move(name), fd));
    run->folderEntry_ = posix::RegisterFolder(parent, run->name_);
    static const QByteArray kLock(kLockName);
    run->lockEntry_ = posix::RegisterTemporary(fd, kLock);
    auto lock = MakeLock(fd, self.lockText);
    if (!lock) return std::unexpected(lock.error());
    run->lock_ = std::move(*lock);
    return run;
}

RunFolder::~RunFolder() {
    const posix::SignalsHeld held;
    ::unlinkat(fd_.get(), kLockName, 0);
    lockEntry_.forget();
    ::unlinkat(parent_, name_.constData(), AT_REMOVEDIR);
    folderEntry_.forget();
}

namespace {

// Whether the process of that number (digits) and start, on this boot, no longer runs: there
// is no such process, or the number was given again to one started at another time.
bool ProcessGone(const std::string& pid, const std::string& start) {
    struct stat st {};
    if (::stat(("/proc/" + pid).c_str(), &st) != 0) return errno == ENOENT;
    const auto now = StartTime("/proc/" + pid + "/stat");
    return now && std::to_string(*now) != start;
}

// Whether the run that wrote the lock text is gone, as far as can be proven.
bool RunIsGone(const std::string& pid, const std::string& lock) {
    const auto boot = LockField(lock, "boot");
    const auto start = LockField(lock, "start");
    if (!boot || !start || pid.empty() || pid.size() > 9 ||
        pid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return *boot != ThisProcess().bootId || ProcessGone(pid, *start);
}

// The process and start a run folder's name tells (".vorin-run.<pid>.<start>.<letters>").
std::optional<std::pair<std::string, std::string>> NameOfRun(const char* name) {
    const QByteArrayList parts = QByteArray(name + sizeof kRunPrefix - 1).split('.');
    const auto digits = [](const QByteArray& part) {
        return !part.isEmpty() && part.size() <= 20 &&
               std::strspn(part.constData(), "0123456789") == std::size_t(part.size());
    };
    if (parts.size() != 3 || !digits(parts[0]) || parts[0].size() > 9 || !digits(parts[1]) ||
        parts[1] == "0")
        return std::nullopt;
    return std::pair{parts[0].toStdString(), parts[1].toStdString()};
}

// Whether the run that a folder's name tells of is gone: no such process on this machine now,
// or one started at another time. Another boot cannot be told from the name, and a process of
// the same number and start then counts as the run: the folder stays.
bool RunIsGoneByName(const char* name) {
    const auto run = NameOfRun(name);
    return run && ProcessGone(run->first, run->second);
}

bool IsRunFileName(const char* name) {
    for (const char* kind : {"new.", "old."}) {
        const std::size_t n = std::strlen(kind);
        if (std::strncmp(name, kind, n) != 0) continue;
        const char* digits = name + n;
        return *digits != '\0' && std::strspn(digits, "0123456789") == std::strlen(digits);
    }
    return false;
}

// Removes a dead run's own files: regular files directly inside, by its names alone.
std::size_t RemoveRunFiles(int run) {
    std::size_t removed = 0;
    const int listing = ::openat(run, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
    if (d == nullptr) {
        if (listing >= 0) ::close(listing);
        return 0;
    }
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        if (!IsRunFileName(e->d_name) || ::fstatat(run, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(run, e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

// Clears one run folder if it is a dead run's; the run, or nothing when it stays.
std::optional<DeadRun> ClearIfDead(int folder, const char* name) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
        return std::nullopt;
    const int run = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (run < 0) return std::nullopt;
    const UniqueFd runFd(run);
    const int lock = ::openat(run, kLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lock < 0 && errno != ENOENT) return std::nullopt;
    const UniqueFd lockFd(lock);
    if (lock >= 0 &&
        (::fstat(lock, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(lock, LOCK_EX | LOCK_NB) != 0))
        return std::nullopt;  // a live run holds its lock
    const std::string text = lock >= 0 ? ReadSmallFrom(lock) : std::string();
    DeadRun dead;
    if (const auto pid = LockField(text, "pid")) {
        if (!RunIsGone(*pid, text)) return std::nullopt;
        dead = {std::stoll(*pid), RemoveRunFiles(run)};
    } else {
        // Killed before its lock was written: its name tells whose it was, and it holds
        // no file of its own yet, so only the lock it began goes with it.
        if (!RunIsGoneByName(name)) return std::nullopt;
        dead = {std::stoll(NameOfRun(name)->first), 0};
    }
    if (lock >= 0) ::unlinkat(run, kLockName, 0);
    const bool folderGone = ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
    if (dead.files == 0 && !folderGone) return std::nullopt;
    return dead;
}

}  // namespace

std::vector<DeadRun> ClearDeadRuns(int folder) {
    std::vector<DeadRun> cleared;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
    if (d == nullptr) {
        if (listing >= 0) ::close(listing);
        return cleared;
    }
    std::vector<QByteArray> runs;
    while (const dirent* e = ::readdir(d))
        if (std::strncmp(e->d_name, kRunPrefix, sizeof kRunPrefix - 1) == 0)
            runs.emplace_back(e->d_name);
    ::closedir(d);
    for (const QByteArray& name : runs)
        if (auto dead = ClearIfDead(folder, name.constData())) cleared.push_back(*dead);
    return cleared;
}

}  // namespace vorin
