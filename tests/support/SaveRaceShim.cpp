// Preloaded into vorin-level by a test: at the first fsync, which a safe save
// makes after it read the old file and before it renames the new one, writes the
// bytes of VORIN_RACE_NEWER over VORIN_RACE_TARGET in place, as another program
// that saved the same file in that moment would.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace

extern "C" int fsync(int fd) {
    static bool raced = false;
    if (!raced) {
        raced = true;
        SaveTheNewerFile();
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
