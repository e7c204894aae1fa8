#include "system/SignalCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <utility>

namespace vorin::posix {
namespace {

// The handler may only use what is async-signal-safe, so the names sit in fixed tables of
// atomic values. A save of many files holds all its new files at once: the table has room
// for the most a group file holds, and untouched it costs no memory.
constexpr int kTemporarySlots = 1 << 16;
constexpr int kFolderSlots = 4096;  // a path of PATH_MAX has at most 2048 folders
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A name in a folder: the descriptor is set before the name, and the name is what the
// handler takes, so it never sees half an entry.
struct Slot {
    std::atomic<int> folder{AT_FDCWD};
    std::atomic<const char*> name{nullptr};
};

Slot gTemporaries[kTemporarySlots];
std::atomic<int> gTemporaryHint{0};  // where the next free slot most likely is
Slot gFolders[kFolderSlots];
std::atomic<int> gFolderTop{0};  // slots from here on are free: later folders sit higher
std::mutex gHandlerMutex;        // guards the handlers' installation, never taken in a handler
std::mutex gFolderMutex;         // guards the folder stack's top, never taken in a handler
int gHandlerUsers = 0;
struct sigaction gPreviousActions[std::size(kCleanupSignals)];
std::atomic<bool> gLanded{false};     // a file of a save is in place
std::atomic<int> gRecordedSignal{0};  // what came after that, to be raised at the end

void RemoveEverythingRegistered() {
    for (Slot& slot : gTemporaries)
        if (const char* name = slot.name.exchange(nullptr)) ::unlinkat(slot.folder, name, 0);
    for (int i = gFolderTop.load() - 1; i >= 0; --i)
        if (const char* name = gFolders[i].name.exchange(nullptr))
            ::unlinkat(gFolders[i].folder, name, AT_REMOVEDIR);
}

extern "C" void OnCleanupSignal(int signo) {
    if (gLanded.load()) {
        gRecordedSignal.store(signo);
        return;
    }
    const int savedErrno = errno;
    RemoveEverythingRegistered();
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (kCleanupSignals[i] != signo) continue;
        // A program with a handler of its own still gets the signal, after the cleanup.
        if (gPreviousActions[i].sa_handler != SIG_DFL) {
            ::sigaction(signo, &gPreviousActions[i], nullptr);
            ::raise(signo);
            errno = savedErrno;
            return;
        }
    }
    ::_exit(128 + signo);
}

void InstallHandlers() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        ::sigaction(kCleanupSignals[i], nullptr, &gPreviousActions[i]);
        if (gPreviousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnCleanupSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

// Installs the handler while at least one user needs it, and puts back what was there
// when the last one ends; a signal that waited for the save to finish comes through then.
void UseHandlers(bool use) {
    int recorded = 0;
    {
        const std::lock_guard lock(gHandlerMutex);
        if (use ? gHandlerUsers++ > 0 : --gHandlerUsers > 0) return;
        if (use) return InstallHandlers();
        for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
            ::sigaction(kCleanupSignals[i], &gPreviousActions[i], nullptr);
        gLanded.store(false);
        recorded = gRecordedSignal.exchange(0);
    }
    if (recorded != 0) ::raise(recorded);
}

sigset_t CleanupSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signo : kCleanupSignals) sigaddset(&set, signo);
    return set;
}

}  // namespace

CleanupEntry::CleanupEntry(CleanupEntry&& other) noexcept
    : table_(other.table_), slot_(std::exchange(other.slot_, std::nullopt)) {}

CleanupEntry& CleanupEntry::operator=(CleanupEntry&& other) noexcept {
    if (this != &other) {
        forget();
        table_ = other.table_;
        slot_ = std::exchange(other.slot_, std::nullopt);
    }
    return *this;
}

void CleanupEntry::forget() {
    const auto slot = std::exchange(slot_, std::nullopt);
    if (!slot) return;
    if (table_ == Table::Temporaries) {
        gTemporaries[*slot].name.store(nullptr);
    } else {
        const std::lock_guard lock(gFolderMutex);
        gFolders[*slot].name.store(nullptr);
        int top = gFolderTop.load();
        while (top > 0 && gFolders[top - 1].name.load() == nullptr) --top;
        gFolderTop.store(top);
    }
    UseHandlers(false);
}

CleanupEntry RegisterTemporary(int folder, const QByteArray& name) {
    const int start = gTemporaryHint.load(std::memory_order_relaxed);
    for (int k = 0; k < kTemporarySlots; ++k) {
        const int i = (start + k) % kTemporarySlots;
        // A slot is claimed by its name; the descriptor is set while the name still reads
        // as taken by nobody the handler would act on.
        const char* empty = nullptr;
        static constexpr char kClaimed[] = "";
        if (gTemporaries[i].name.compare_exchange_strong(empty, kClaimed)) {
            gTemporaries[i].folder.store(folder);
            gTemporaries[i].name.store(name.constData());
            gTemporaryHint.store((i + 1) % kTemporarySlots, std::memory_order_relaxed);
            UseHandlers(true);
            return {CleanupEntry::Table::Temporaries, i};
        }
    }
    return {};
}

CleanupEntry RegisterFolder(int parent, const QByteArray& name) {
    const std::lock_guard lock(gFolderMutex);
    const int top = gFolderTop.load();
    if (top == kFolderSlots) return {};
    gFolders[top].folder.store(parent);
    gFolders[top].name.store(name.constData());
    gFolderTop.store(top + 1);
    UseHandlers(true);
    return {CleanupEntry::Table::Folders, top};
}

void MarkLanded() {
    gLanded.store(true);
}

void HoldSignalsToTheEnd() {
    const sigset_t set = CleanupSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    gRecordedSignal.store(0);
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = CleanupSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

CleanupHandlersInstalled::CleanupHandlersInstalled() {
    UseHandlers(true);
}

CleanupHandlersInstalled::~CleanupHandlersInstalled() {
    UseHandlers(false);
}

}  // namespace vorin::posix
