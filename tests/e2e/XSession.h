#pragma once
// A private X server with the editor on it, driven as a person would: the
// pointer and the keyboard go through xdotool, the screen is read back with
// ImageMagick's import. Every wait is bounded, and the processes end with
// the objects that started them.

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace vorin::e2e {

// The outcome of one helper program run under the display.
struct ToolResult {
    bool finished = false;  // false: it did not start or ran into the time-out
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};

// An Xvfb of 24-bit colour (1024 x 768 unless told) on a display number it picks itself.
class XServer {
  public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and waits until it takes connections; on failure says why.
    bool start(QString* error, QSize screen = QSize(1024, 768));
    void stop();

    QString display() const { return display_; }
    // The test's own environment with DISPLAY pointing here and Qt on xcb.
    QProcessEnvironment environment() const;

    // Runs a program (xdotool, import, ...) against this display and waits for it.
    ToolResult run(const QString& program, const QStringList& args, int timeoutMs = 10000) const;
    ToolResult xdotool(const QStringList& args, int timeoutMs = 10000) const {
        return run(QStringLiteral("xdotool"), args, timeoutMs);
    }

    // The whole screen as 32-bit RGB; a null image when the grab failed.
    QImage screenshot(QString* error = nullptr) const;

    // Visible top-level windows whose name is exactly the given text.
    QStringList windowsNamed(const QString& name) const;

  private:
    std::unique_ptr<QProcess> xvfb_;
    QString display_;
    // The programs' own runtime folder, so Qt neither warns nor shares one between tests.
    QTemporaryDir runtimeDir_;
};

// Another program to drive in the editor's place: its arguments, its environment
// (the server's display is put into it) and a pattern of its main window's name.
struct OtherProgram {
    QString path;
    QStringList arguments;
    QProcessEnvironment environment;
    QString windowName;
};

// One editor process (or another program's) in a working folder, and its main window on
// the server.
class EditorWindow {
  public:
    EditorWindow(const XServer& server, const QDir& workDir,
                 std::optional<OtherProgram> other = std::nullopt)
        : x_(server), dir_(workDir), other_(std::move(other)) {}
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Starts the editor and waits for its window; on failure says why.
    bool start(QString* error);
    // Ends the process (it asks nothing on the way out) and waits for it.
    void stop();
    bool isRunning() const;
    // Waits a bounded time for the program to end by itself: its exit code (-1 after a
    // crash), or none while it still runs.
    std::optional<int> waitForExit(int timeoutMs = 10000);
    // What the editor printed, for failure messages.
    QString output() const;

    QString windowId() const { return id_; }
    // The client area on the screen; the window has no frame without a window manager.
    QRect clientRect() const { return client_; }
    QString windowName() const;

    // Pointer actions at client pixel positions.
    bool moveTo(QPoint client);
    bool click(QPoint client, int button = 1);
    // Press at the first point, move through the others with pauses so that every
    // step reaches the editor as its own move event, release at the last.
    bool drag(const QList<QPoint>& path, int button = 1, bool withCtrl = false);
    // Turns the wheel at a client position: button 4 up, 5 down, 6 left, 7 right, one
    // notch a click; with Shift held through the notches when asked.
    bool wheel(QPoint client, int button, int notches = 1, bool withShift = false);
    // Clicks into a text box and types the text, key by key.
    bool typeInto(QPoint client, const QString& text);
    // Gives the keyboard to a window (the editor's by default) and presses one key.
    bool pressKey(const QString& key, const QString& windowId = {});

    // The client area cut out of a screenshot, 32-bit RGB.
    QImage grabClient(QString* error = nullptr) const;

    // Waits until a visible top-level window of the given name other than the main
    // window appears; gives its id or an empty text after the time-out.
    QString waitForOtherWindow(const QString& name, int timeoutMs = 5000) const;

    // What the last failed action said; a failed action also fails the running test.
    QString lastError() const { return lastError_; }

  private:
    bool focus(const QString& windowId);
    bool act(const QStringList& xdotoolArgs);
    QPoint toScreen(QPoint client) const { return client_.topLeft() + client; }

    const XServer& x_;
    QDir dir_;
    std::optional<OtherProgram> other_;
    std::unique_ptr<QProcess> process_;
    QString id_;
    QRect client_;
    mutable QByteArray log_;
    QString lastError_;
};

// Sleeps while the test's own event loop keeps running.
void Pause(int ms);

}  // namespace vorin::e2e
