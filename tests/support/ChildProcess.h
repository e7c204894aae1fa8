#pragma once
// Running a program with arguments given as bytes (QProcess would turn a file name
// that is not UTF-8 into another name), and measuring it: its peak memory and its
// time, taken from the system's own accounting of that one child. A run that
// passes its limit is killed and reported as not finished.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <ostream>
#include <vector>

namespace vorin::testing {

struct ChildRan {
    bool finished = false;  // false: did not start, or was killed at the limit
    int status = -1;        // the exit status, or -1 when a signal ended it
    int signal = 0;         // the signal that ended it, or 0
    QByteArray out;
    QByteArray err;
    long peakKb = 0;  // the child's largest resident set
    double seconds = 0;
};

inline std::ostream& operator<<(std::ostream& os, const ChildRan& r) {
    return os << "status " << r.status << " signal " << r.signal
              << (r.finished ? "" : " (did not finish)") << ", peak " << r.peakKb << " KB, "
              << r.seconds << " s\nstdout:\n"
              << r.out.toStdString() << "\nstderr:\n"
              << r.err.toStdString();
}

class ChildProcess {
  public:
    // Starts program with the arguments (after its name) in workDir, with the environment of
    // the test without a display, and the given variables on top.
    ChildProcess(const QByteArray& program, const std::vector<QByteArray>& args,
                 const QByteArray& workDir, const std::map<QByteArray, QByteArray>& extraEnv = {}) {
        std::vector<QByteArray> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (QByteArray& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        for (const auto& [name, value] : extraEnv)
            env.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        std::vector<QByteArray> envs;
        for (const QString& line : env.toStringList()) envs.push_back(line.toUtf8());
        std::vector<char*> envp;
        for (QByteArray& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);

        outPath_ = QFile::encodeName(files_.filePath(QStringLiteral("out")));
        errPath_ = QFile::encodeName(files_.filePath(QStringLiteral("err")));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.constData());
        // The child starts with the signals as a shell gives them: none blocked or ignored.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        timer_.start();
        if (posix_spawn(&pid_, argp[0], &actions, &attr, argp.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }

    // Whether the child has ended (and was reaped); fills the result once it has.
    bool poll(ChildRan& r) {
        if (pid_ <= 0 || reaped_) return true;
        int raw = 0;
        struct rusage usage {};
        if (::wait4(pid_, &raw, WNOHANG, &usage) != pid_) return false;
        reaped_ = true;
        r.finished = true;
        r.seconds = static_cast<double>(timer_.nsecsElapsed()) / 1e9;
        r.peakKb = usage.ru_maxrss;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        return true;
    }

    ChildRan wait(int limitMs) {
        ChildRan r;
        if (pid_ <= 0) return r;
        while (!poll(r)) {
            if (timer_.elapsed() > limitMs) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                reaped_ = true;
                r.finished = false;
                break;
            }
            QThread::msleep(5);
        }
        r.out = Slurp(outPath_);
        r.err = Slurp(errPath_);
        return r;
    }

  private:
    static QByteArray Slurp(const QByteArray& path) {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir files_;
    QByteArray outPath_;
    QByteArray errPath_;
    QElapsedTimer timer_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace vorin::testing
