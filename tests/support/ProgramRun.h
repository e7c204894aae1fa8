#pragma once
// Running a program as a user does and taking what it printed, with a time limit
// on every run: one that passes it is stopped and fails the test, never hangs it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <ostream>

namespace vorin::testing {

// Every step that runs a program has a limit; one that passes it fails the test. The
// default leaves room for the largest render under the sanitizers; a refusal gets less.
inline constexpr int kStepLimitMs = 300'000;
inline constexpr int kRefusalLimitMs = 20'000;

struct Ran {
    bool finished = false;  // false: did not start, or was stopped at the limit
    int status = -1;
    QString out;
    QString err;
};

inline std::ostream& operator<<(std::ostream& os, const Ran& r) {
    return os << "status " << r.status << (r.finished ? "" : " (did not finish)") << "\nstdout:\n"
              << r.out.toStdString() << "\nstderr:\n"
              << r.err.toStdString();
}

// The environment of a run: no display of any kind, unless one is added.
inline QProcessEnvironment NoDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

inline Ran RunProgram(const QString& program, const QStringList& args, const QString& workDir,
                      const QProcessEnvironment& env = NoDisplay(), int limitMs = kStepLimitMs) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(workDir);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    Ran r;
    if (!p.waitForStarted(30'000)) {
        r.err = p.errorString();
        return r;
    }
    r.finished = p.waitForFinished(limitMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(10'000);
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace vorin::testing
