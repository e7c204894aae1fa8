#include "system/SignalCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>

namespace vorin::posix {
namespace {

// The handler may only use what is async-signal-safe, so the names sit in fixed tables of
// atomic pointers. A save of many files holds all its new files at once: the table has
// room for the most a group file holds, and untouched it costs no memory.
constexpr int kTemporarySlots = 1 << 16;
constexpr int kFolderSlots = 4096;  // a path of PATH_MAX has at most 2048 folders
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<const char*> gTemporaries[kTemporarySlots];
std::atomic<int> gTemporaryHint{0};  // where the next free slot most likely is
std::atomic<const char*> gFolders[kFolderSlots];
std::atomic<int> gFolderTop{0};  // slots from here on are free: later folders sit higher
std::mutex gHandlerMutex;        // guards the handlers' installation, never taken in a handler
std::mutex gFolderMutex;         // guards the folder stack's top, never taken in a handler
int gHandlerUsers = 0;
struct sigaction gPreviousActions[std::size(kCleanupSignals)];

extern "C" void RemoveNewFilesAndExit(int signo) {
    for (auto& slot : gTemporaries)
        if (const char* name = slot.exchange(nullptr)) ::unlink(name);
    for (int i = gFolderTop.load() - 1; i >= 0; --i)
        if (const char* name = gFolders[i].exchange(nullptr)) ::rmdir(name);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (kCleanupSignals[i] != signo) continue;
        // A program with a handler of its own still gets the signal, after the cleanup.
        if (gPreviousActions[i].sa_handler != SIG_DFL) {
            ::sigaction(signo, &gPreviousActions[i], nullptr);
            ::raise(signo);
            return;
        }
    }
    ::_exit(128 + signo);
}

// Installs the handler while at least one user needs it, and puts back what was there
// when the last one ends.
void UseHandlers(bool use) {
    const std::lock_guard lock(gHandlerMutex);
    if (use ? gHandlerUsers++ > 0 : --gHandlerUsers > 0) return;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (!use) {
            ::sigaction(kCleanupSignals[i], &gPreviousActions[i], nullptr);
            continue;
        }
        ::sigaction(kCleanupSignals[i], nullptr, &gPreviousActions[i]);
        if (gPreviousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveNewFilesAndExit;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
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
        gTemporaries[*slot].store(nullptr);
    } else {
        const std::lock_guard lock(gFolderMutex);
        gFolders[*slot].store(nullptr);
        int top = gFolderTop.load();
        while (top > 0 && gFolders[top - 1].load() == nullptr) --top;
        gFolderTop.store(top);
    }
    UseHandlers(false);
}

CleanupEntry RegisterTemporary(const QByteArray& name) {
    const int start = gTemporaryHint.load(std::memory_order_relaxed);
    for (int k = 0; k < kTemporarySlots; ++k) {
        const int i = (start + k) % kTemporarySlots;
        const char* empty = nullptr;
        if (gTemporaries[i].compare_exchange_strong(empty, name.constData())) {
            gTemporaryHint.store((i + 1) % kTemporarySlots, std::memory_order_relaxed);
            UseHandlers(true);
            return {CleanupEntry::Table::Temporaries, i};
        }
    }
    return {};
}

CleanupEntry RegisterFolder(const QByteArray& name) {
    const std::lock_guard lock(gFolderMutex);
    const int top = gFolderTop.load();
    if (top == kFolderSlots) return {};
    gFolders[top].store(name.constData());
    gFolderTop.store(top + 1);
    UseHandlers(true);
    return {CleanupEntry::Table::Folders, top};
}

SignalsHeld::SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signo : kCleanupSignals) sigaddset(&set, signo);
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
