// Preloaded into vorin-level by a test, it stands for the moments another program may come
// in. With VORIN_RACE_TARGET and VORIN_RACE_NEWER: at the first fsync, which a safe save
// makes after it read the old file and before it renames the new one, writes the bytes of
// VORIN_RACE_NEWER over VORIN_RACE_TARGET in place, as another program that saved the same
// file in that moment would. With VORIN_RACE_PAUSE_US: every rename waits up to that many
// microseconds first, so that a save racing it lands between its last look and the rename
// far more often than the machine alone would have it. With VORIN_RACE_NO_RENAMEAT2:
// renameat2 fails as on a file system that lacks it.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

void SaveTheNewerFile() {
    const char* target = std::getenv("VORIN_RACE_TARGET");
    const char* newer = std::getenv("VORIN_RACE_NEWER");
    if (target == nullptr || newer == nullptr) return;
    const int in = ::open(newer, O_RDONLY | O_CLOEXEC);
    const int out = ::open(target, O_WRONLY | O_TRUNC | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t n; in >= 0 && out >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0;)
        if (::write(out, buffer, static_cast<size_t>(n)) != n) break;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
}

void PauseBeforeRename() {
    static const long pause = [] {
        const char* text = std::getenv("VORIN_RACE_PAUSE_US");
        return text == nullptr ? 0L : std::atol(text);
    }();
    if (pause <= 0) return;
    static std::mt19937 random(static_cast<unsigned>(::getpid()));
    ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(pause + 1)));
}

template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static bool raced = false;
    if (!raced) {
        raced = true;
        SaveTheNewerFile();
    }
    static const auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    PauseBeforeRename();
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    PauseBeforeRename();
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
    if (std::getenv("VORIN_RACE_NO_RENAMEAT2") != nullptr) {
        errno = EINVAL;
        return -1;
    }
    PauseBeforeRename();
    static const auto real =
        Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}
