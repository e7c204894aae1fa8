#include "XSession.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <csignal>

#include <sys/prctl.h>

namespace vorin::e2e {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 3000;
constexpr const char* kEditorTitle = "Vorin Pc Editor";
// Long enough that each step of a drag reaches the editor as its own event. Pointer moves
// go without --sync: this xdotool waits for ever when the pointer is already there, and the
// server keeps our requests in order anyway.
constexpr const char* kStepPause = "0.05";

// The server and the editor end with the test program even when it is killed.
void TieToTestProgram(QProcess& p) {
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void EndProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(kStopTimeoutMs)) {
        p.kill();
        p.waitForFinished(kStopTimeoutMs);
    }
}

QString Num(int v) {
    return QString::number(v);
}

}  // namespace

void Pause(int ms) {
    QTest::qWait(ms);
}

// ---------------------------------------------------------------- XServer

XServer::~XServer() {
    stop();
}

bool XServer::start(QString* error, QSize screen) {
    if (runtimeDir_.isValid())
        QFile::setPermissions(runtimeDir_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    xvfb_ = std::make_unique<QProcess>();
    // Its log goes to a file: a pipe that nobody reads could fill up and stop the server.
    const QString log = runtimeDir_.filePath(QStringLiteral("xvfb.log"));
    xvfb_->setStandardErrorFile(log);
    TieToTestProgram(*xvfb_);
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    xvfb_->start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
         QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!xvfb_->waitForStarted(kStartTimeoutMs)) {
        if (error) *error = QStringLiteral("Xvfb did not start: ") + xvfb_->errorString();
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains('\n') && clock.elapsed() < kStartTimeoutMs) {
        if (xvfb_->state() == QProcess::NotRunning) break;
        xvfb_->waitForReadyRead(200);
        out += xvfb_->readAllStandardOutput();
    }
    bool isNumber = false;
    const int number = out.trimmed().toInt(&isNumber);
    if (!isNumber) {
        if (error)
            *error = QStringLiteral("Xvfb gave no display number; it said: ") + [&] {
                QFile f(log);
                return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll())
                                                   : QString();
            }();
        stop();
        return false;
    }
    display_ = QLatin1Char(':') + Num(number);
    if (!run(QStringLiteral("xdpyinfo"), {}).ok()) {
        if (error) *error = QStringLiteral("display %1 takes no connections").arg(display_);
        stop();
        return false;
    }
    return true;
}

void XServer::stop() {
    if (xvfb_) EndProcess(*xvfb_);
    xvfb_.reset();
}

QProcessEnvironment XServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (runtimeDir_.isValid()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    return env;
}

ToolResult XServer::run(const QString& program, const QStringList& args, int timeoutMs) const {
    ToolResult result;
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForStarted(kStartTimeoutMs)) {
        result.err = p.errorString().toLocal8Bit();
        return result;
    }
    if (!p.waitForFinished(timeoutMs)) {
        EndProcess(p);
        result.out = p.readAllStandardOutput();
        result.err = "timed out: " + program.toLocal8Bit() + ' ' + args.join(' ').toLocal8Bit();
        return result;
    }
    result.finished = p.exitStatus() == QProcess::NormalExit;
    result.exitCode = p.exitCode();
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    return result;
}

QImage XServer::screenshot(QString* error) const {
    const ToolResult r =
        run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, 20000);
    QImage image;
    if (r.ok()) image = QImage::fromData(r.out, "PNG");
    if (image.isNull()) {
        if (error) *error = QStringLiteral("screenshot failed: ") + QString::fromLocal8Bit(r.err);
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QStringList XServer::windowsNamed(const QString& name) const {
    // xdotool matches names as case-blind patterns, so the exact name is checked after.
    const ToolResult r = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')},
        5000);
    QStringList ids;
    for (const QByteArray& line : r.out.split('\n')) {
        const QString id = QString::fromLatin1(line.trimmed());
        if (id.isEmpty()) continue;
        const ToolResult n = xdotool({QStringLiteral("getwindowname"), id}, 5000);
        if (n.ok() && QString::fromUtf8(n.out.trimmed()) == name) ids << id;
    }
    return ids;
}

// ---------------------------------------------------------------- EditorWindow

EditorWindow::~EditorWindow() {
    stop();
}

bool EditorWindow::start(QString* error) {
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = x_.environment();
    if (other_) {
        env = other_->environment;
        const QProcessEnvironment display = x_.environment();
        for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")})
            env.insert(name, display.value(name));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(dir_.path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    TieToTestProgram(*process_);
    if (other_)
        process_->start(other_->path, other_->arguments);
    else
        process_->start(QStringLiteral(VORIN_EDITOR_PATH), {});
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        if (error) *error = QStringLiteral("the program did not start: ") + process_->errorString();
        return false;
    }
    const QString pid = Num(static_cast<int>(process_->processId()));
    const QString name = other_ ? other_->windowName
                                : QLatin1Char('^') + QLatin1String(kEditorTitle) + QLatin1Char('$');
    const ToolResult found =
        x_.xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid,
                    QStringLiteral("--name"), name},
                   20000);
    // A start-up message may show up at once too; the main window was made first.
    QStringList ids;
    for (const QByteArray& line : found.out.split('\n'))
        if (!line.trimmed().isEmpty()) ids << QString::fromLatin1(line.trimmed());
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.toULongLong() < b.toULongLong(); });
    if (!found.ok() || ids.isEmpty()) {
        if (error)
            *error = QStringLiteral("no main window appeared (%1); the program said: %2")
                         .arg(QString::fromLocal8Bit(found.err), output());
        return false;
    }
    id_ = ids.first();

    const ToolResult geometry =
        x_.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id_});
    QMap<QString, int> values;
    for (const QByteArray& line : geometry.out.split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split('=');
        if (kv.size() == 2) values[QString::fromLatin1(kv[0])] = kv[1].toInt();
    }
    client_ = QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                    values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    if (!geometry.ok() || client_.isEmpty()) {
        if (error) *error = QStringLiteral("no geometry for window ") + id_;
        return false;
    }
    if (!focus(id_)) {
        if (error) *error = QStringLiteral("the main window takes no keyboard focus");
        return false;
    }
    return true;
}

void EditorWindow::stop() {
    if (!process_) return;
    EndProcess(*process_);
    output();
    process_.reset();
}

bool EditorWindow::isRunning() const {
    if (!process_ || process_->state() == QProcess::NotRunning) return false;
    return !process_->waitForFinished(100);
}

std::optional<int> EditorWindow::waitForExit(int timeoutMs) {
    if (!process_) return std::nullopt;
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs))
        return std::nullopt;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

QString EditorWindow::output() const {
    if (process_) log_ += process_->readAll();
    return QString::fromLocal8Bit(log_);
}

QString EditorWindow::windowName() const {
    const ToolResult r = x_.xdotool({QStringLiteral("getwindowname"), id_});
    return r.ok() ? QString::fromUtf8(r.out.trimmed()) : QString();
}

bool EditorWindow::act(const QStringList& xdotoolArgs) {
    const ToolResult r = x_.xdotool(xdotoolArgs);
    if (!r.ok())
        lastError_ = QStringLiteral("xdotool %1 failed (exit %2): %3")
                         .arg(xdotoolArgs.join(QLatin1Char(' ')), QString::number(r.exitCode),
                              QString::fromLocal8Bit(r.err));
    if (!r.ok()) ADD_FAILURE() << lastError_.toStdString();
    return r.ok();
}

bool EditorWindow::focus(const QString& windowId) {
    return act({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
}

bool EditorWindow::moveTo(QPoint client) {
    const QPoint p = toScreen(client);
    return act({QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("sleep"),
                QString::fromLatin1(kStepPause)});
}

bool EditorWindow::click(QPoint client, int button) {
    const QPoint p = toScreen(client);
    // A pause before the press, so that two clicks in a row never make a double click.
    return act({QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("sleep"),
                QStringLiteral("0.1"), QStringLiteral("click"), Num(button)});
}

bool EditorWindow::drag(const QList<QPoint>& path, int button, bool withCtrl) {
    if (path.isEmpty()) return false;
    const QString pause = QString::fromLatin1(kStepPause);
    QStringList args;
    auto moveArgs = [&](QPoint client) {
        const QPoint p = toScreen(client);
        args << QStringLiteral("mousemove") << Num(p.x()) << Num(p.y()) << QStringLiteral("sleep")
             << pause;
    };
    moveArgs(path.first());
    if (withCtrl)
        args << QStringLiteral("keydown") << QStringLiteral("Control_L") << QStringLiteral("sleep")
             << pause;
    args << QStringLiteral("mousedown") << Num(button) << QStringLiteral("sleep") << pause;
    for (qsizetype i = 1; i < path.size(); ++i) moveArgs(path[i]);
    args << QStringLiteral("mouseup") << Num(button) << QStringLiteral("sleep") << pause;
    if (withCtrl) args << QStringLiteral("keyup") << QStringLiteral("Control_L");
    return act(args);
}

bool EditorWindow::wheel(QPoint client, int button, int notches, bool withShift) {
    const QPoint p = toScreen(client);
    QStringList args{QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("sleep"),
                     QString::fromLatin1(kStepPause)};
    if (withShift) args << QStringLiteral("keydown") << QStringLiteral("Shift_L");
    args << QStringLiteral("click") << QStringLiteral("--repeat") << Num(notches)
         << QStringLiteral("--delay") << QStringLiteral("50") << Num(button);
    if (withShift) args << QStringLiteral("keyup") << QStringLiteral("Shift_L");
    return act(args);
}

bool EditorWindow::typeInto(QPoint client, const QString& text) {
    if (!focus(id_) || !click(client)) return false;
    Pause(100);
    // Select what the box holds, so the typed text replaces it as a person would.
    return act({QStringLiteral("key"), QStringLiteral("ctrl+a")}) &&
           act({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool EditorWindow::pressKey(const QString& key, const QString& windowId) {
    return focus(windowId.isEmpty() ? id_ : windowId) && act({QStringLiteral("key"), key});
}

QImage EditorWindow::grabClient(QString* error) const {
    const QImage screen = x_.screenshot(error);
    return screen.isNull() ? QImage() : screen.copy(client_);
}

QString EditorWindow::waitForOtherWindow(const QString& name, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    do {
        for (const QString& id : x_.windowsNamed(name))
            if (id != id_) return id;
        Pause(100);
    } while (clock.elapsed() < timeoutMs);
    return {};
}

}  // namespace vorin::e2e
