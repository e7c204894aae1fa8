// The editor's start-up with a full main file (10 sets of 100 tiles) and the 62 pieces, 1,073
// bitmap files, from the start of its process until its window is mapped on a private Xvfb,
// against two floors started the same way in the same run: a window of the editor's controls
// at their places with no logic and no graphics, and a bare QWidget of the same size and
// title. The editor starts warm (its Graphs folder is right from an earlier start) and first
// (without a Graphs folder, which it writes whole). The programs take turns at going first,
// so all meet the same state of the machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <csignal>

#include "BenchSupport.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/Ti89Header.h"
#include "model/Dimensions.h"
#include "system/RegularFile.h"

// Xlib last: its macros (None, Bool, Status, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace vorin;

constexpr const char* kWindowTitle = "Vorin Pc Editor";
constexpr const char* kBenchmarkName = "BM_StartupAgainstControlsWindow";
constexpr int kStartTimeoutMs = 10000;
constexpr int kMapTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kWarmUpRounds = 2;

// ------------------------------------------------------------------ graphics files

void PutWordBE(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

// A sprite row that looks like drawn art rather than noise: runs of set bits.
std::uint16_t ArtWord(std::mt19937& rng) {
    const unsigned start = rng() % 16;
    const unsigned length = 1 + rng() % 12;
    const unsigned run = ((1u << length) - 1) << start;
    return static_cast<std::uint16_t>(run ^ (rng() & rng() & 0xFFFF));
}

// A full main file: the TI-89 header, the data length, ten sets of 100 sprites and the zero
// marker that ends the list.
std::vector<std::uint8_t> FullMainFile() {
    std::mt19937 rng(1989);
    std::vector<std::uint8_t> data;
    for (int s = 0; s < kTileSetSlots; ++s) {
        data.push_back(static_cast<std::uint8_t>(1 + s));
        data.push_back(static_cast<std::uint8_t>(kMaxTilesPerSet));
        for (int n = 0; n < kMaxTilesPerSet; ++n)
            for (int r = 0; r < kSpriteSize; ++r) {
                PutWordBE(data, ArtWord(rng));
                PutWordBE(data, ArtWord(rng));
            }
    }
    data.push_back(0);
    data.push_back(0);
    ByteWriter out;
    const auto total = static_cast<std::int32_t>(kTi89HeaderSize + 2 + data.size());
    WriteHeader(out, MakeVariableHeader("vrnx", kLevelVarType, total));
    out.u8(static_cast<std::uint8_t>(data.size() >> 8));
    out.u8(static_cast<std::uint8_t>(data.size() & 0xFF));
    out.write(data.data(), data.size());
    return out.take();
}

// The 62 pieces, words little-endian, from byte 0.
std::vector<std::uint8_t> PieceFile() {
    std::mt19937 rng(62);
    ByteWriter out;
    for (int n = 0; n < kPieceCount * kSpriteSize * 2; ++n)
        out.le16(static_cast<std::int16_t>(ArtWord(rng)));
    return out.take();
}

// ------------------------------------------------------------------ the X server

int IgnoreXErrors(Display*, XErrorEvent*) {
    // A window can be gone by the time its properties are read; that is no failure.
    return 0;
}

// The children end with the benchmark even when it is killed.
void TieToBenchmark(QProcess& p) {
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void EndProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(kStopTimeoutMs);
}

QString LogTail(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// An Xvfb of its own, a folder with the graphics files, and a connection that watches the
// root window for top-level windows being mapped.
class Session {
  public:
    Session() = default;
    ~Session() { stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool start(std::string* error) {
        if (!tmp_.isValid()) return fail(error, "no temporary folder");
        const QDir base(tmp_.path());
        base.mkdir(QStringLiteral("work"));
        base.mkdir(QStringLiteral("empty"));
        base.mkdir(QStringLiteral("first"));
        base.mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(base.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        work_ = QDir(base.filePath(QStringLiteral("work")));
        empty_ = QDir(base.filePath(QStringLiteral("empty")));
        first_ = QDir(base.filePath(QStringLiteral("first")));
        log_ = base.filePath(QStringLiteral("programs.log"));
        for (const QDir& folder : {work_, first_})
            if (!WriteFilePlain(folder.filePath(kMainGraphicsFile), FullMainFile()) ||
                !WriteFilePlain(folder.filePath(kPieceFile), PieceFile()))
                return fail(error, "the graphics files cannot be written");

        xvfb_ = std::make_unique<QProcess>();
        xvfb_->setStandardErrorFile(base.filePath(QStringLiteral("xvfb.log")));
        TieToBenchmark(*xvfb_);
        // -displayfd 1: the server picks a free display and writes its number to our pipe.
        xvfb_->start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!xvfb_->waitForStarted(kStartTimeoutMs))
            return fail(error, "Xvfb did not start: " + xvfb_->errorString().toStdString());
        QByteArray out;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
        while (!out.contains('\n') && Clock::now() < deadline &&
               xvfb_->state() != QProcess::NotRunning) {
            xvfb_->waitForReadyRead(200);
            out += xvfb_->readAllStandardOutput();
        }
        bool isNumber = false;
        const int number = out.trimmed().toInt(&isNumber);
        if (!isNumber)
            return fail(error,
                        "Xvfb gave no display number: " +
                            LogTail(base.filePath(QStringLiteral("xvfb.log"))).toStdString());
        displayName_ = QStringLiteral(":%1").arg(number);

        XSetErrorHandler(IgnoreXErrors);
        display_ = XOpenDisplay(displayName_.toLatin1().constData());
        if (!display_)
            return fail(error, "cannot connect to Xvfb at " + displayName_.toStdString());
        root_ = DefaultRootWindow(display_);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        nameAtom_ = XInternAtom(display_, "_NET_WM_NAME", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), displayName_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.filePath(QStringLiteral("runtime")));
        env_.remove(QStringLiteral("WAYLAND_DISPLAY"));

        // The first start-ups fill the page cache and write the Graphs folder once.
        for (int i = 0; i < kWarmUpRounds; ++i)
            if (!timeToMap(QStringLiteral(VORIN_EDITOR_PATH), error) ||
                !timeToMap(QStringLiteral(VORIN_CONTROLS_WINDOW_PATH), error) ||
                !timeToMap(QStringLiteral(VORIN_BARE_WINDOW_PATH), error))
                return false;
        return true;
    }

    void stop() {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
        if (xvfb_) {
            xvfb_->terminate();
            if (!xvfb_->waitForFinished(kStopTimeoutMs)) EndProcess(*xvfb_);
        }
        xvfb_.reset();
    }

    // A folder without graphics: the editor there makes its controls and imports nothing.
    QString emptyFolder() const { return empty_.path(); }
    // A folder with the graphics and no Graphs folder yet, as before the editor's first start
    // there; false when the Graphs folder of the last start cannot be removed.
    std::optional<QString> firstStartFolder() {
        if (!QDir(first_.filePath(QStringLiteral("Graphs"))).removeRecursively()) return {};
        return first_.path();
    }

    // Seconds from the start of the program until its top-level window of the editor's title
    // is mapped; nothing on failure. The program is killed once its window is up. It runs in
    // the folder with the full graphics unless another is given.
    std::optional<double> timeToMap(const QString& program, std::string* error,
                                    const QString& folder = {}) {
        discardEvents();
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setWorkingDirectory(folder.isEmpty() ? work_.path() : folder);
        p.setStandardOutputFile(log_, QIODevice::Append);
        p.setStandardErrorFile(log_, QIODevice::Append);
        TieToBenchmark(p);
        const auto t0 = Clock::now();
        p.start(program, {});
        if (!p.waitForStarted(kStartTimeoutMs)) {
            fail(error, program.toStdString() + " did not start: " + p.errorString().toStdString());
            return std::nullopt;
        }
        const auto pid = static_cast<unsigned long>(p.processId());
        const auto deadline = t0 + std::chrono::milliseconds(kMapTimeoutMs);
        std::optional<double> seconds;
        while (!seconds) {
            while (!seconds && XPending(display_) > 0) {
                XEvent ev;
                XNextEvent(display_, &ev);
                if (ev.type != MapNotify || ev.xmap.event != root_ || ev.xmap.override_redirect)
                    continue;
                const auto mapped = Clock::now();
                if (windowPid(ev.xmap.window) == pid && windowName(ev.xmap.window) == kWindowTitle)
                    seconds = std::chrono::duration<double>(mapped - t0).count();
            }
            if (seconds) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || p.waitForFinished(0)) {
                fail(error, program.toStdString() +
                                (left.count() <= 0 ? " mapped no window in time"
                                                   : " ended before its window was mapped") +
                                "; it said: " + LogTail(log_).toStdString());
                EndProcess(p);
                return std::nullopt;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        }
        EndProcess(p);
        return seconds;
    }

  private:
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

    void discardEvents() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent ev;
            XNextEvent(display_, &ev);
        }
    }

    unsigned long windowPid(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long pid = 0;
        if (XGetWindowProperty(display_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 32 && items == 1)
            pid = *reinterpret_cast<unsigned long*>(data);
        if (data) XFree(data);
        return pid;
    }

    std::string windowName(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(display_, w, nameAtom_, 0, 256, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data && format == 8)
            name.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return name;
    }

    QTemporaryDir tmp_;
    QDir work_;
    QDir empty_;
    QDir first_;
    QString log_;
    std::unique_ptr<QProcess> xvfb_;
    QString displayName_;
    QProcessEnvironment env_;
    Display* display_ = nullptr;
    Window root_ = 0;
    Atom pidAtom_ = 0;
    Atom nameAtom_ = 0;
};

std::unique_ptr<Session> g_session;

// The programs of one repetition: the editor with full graphics, warm, the two floors, the
// editor in a folder without graphics, which tells what its start-up costs beyond its
// controls, and the editor's first start with full graphics.
enum Program { kEditor, kControls, kBare, kEditorWithoutGraphics, kEditorFirstStart, kPrograms };
constexpr std::array<const char*, kPrograms> kCounterNames = {"editor_ms", "controls_ms", "bare_ms",
                                                              "no_graphics_ms", "first_start_ms"};

std::optional<double> TimeProgram(Program program, std::string* error) {
    switch (program) {
        case kEditor:
            return g_session->timeToMap(QStringLiteral(VORIN_EDITOR_PATH), error);
        case kControls:
            return g_session->timeToMap(QStringLiteral(VORIN_CONTROLS_WINDOW_PATH), error);
        case kBare:
            return g_session->timeToMap(QStringLiteral(VORIN_BARE_WINDOW_PATH), error);
        case kEditorWithoutGraphics:
            return g_session->timeToMap(QStringLiteral(VORIN_EDITOR_PATH), error,
                                        g_session->emptyFolder());
        default: {
            const auto folder = g_session->firstStartFolder();
            if (!folder) {
                *error = "the Graphs folder of the last first start cannot be removed";
                return std::nullopt;
            }
            return g_session->timeToMap(QStringLiteral(VORIN_EDITOR_PATH), error, *folder);
        }
    }
}

// Every program once in every repetition, each repetition starting one program further on; the
// reported time is the editor's, the others' are counters.
void BM_StartupAgainstControlsWindow(benchmark::State& state) {
    if (!g_session) {
        auto session = std::make_unique<Session>();
        std::string error;
        if (!session->start(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        g_session = std::move(session);
    }
    static int round = 0;
    std::array<double, kPrograms> totals{};
    for (auto _ : state) {
        std::string error;
        std::array<double, kPrograms> times{};
        bool ok = true;
        for (int k = 0; k < kPrograms && ok; ++k) {
            const auto program = static_cast<Program>((round + k) % kPrograms);
            const std::optional<double> t = TimeProgram(program, &error);
            ok = t.has_value();
            if (ok) times[program] = *t;
        }
        ++round;
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int p = 0; p < kPrograms; ++p) totals[p] += times[p];
        state.SetIterationTime(times[kEditor]);
    }
    for (int p = 0; p < kPrograms; ++p)
        state.counters[kCounterNames[p]] =
            benchmark::Counter(totals[p] * 1e3, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartupAgainstControlsWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// --write-graphics DIR: the benchmark's graphics files written into DIR, for measuring the
// same start-up by other means (scripts/startup-instructions.sh).
int WriteGraphicsInto(const char* dir) {
    const QDir folder(QString::fromLocal8Bit(dir));
    if (!folder.exists() || !WriteFilePlain(folder.filePath(kMainGraphicsFile), FullMainFile()) ||
        !WriteFilePlain(folder.filePath(kPieceFile), PieceFile())) {
        std::fprintf(stderr, "startup_benchmark: the graphics files cannot be written into %s\n",
                     dir);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--write-graphics")
        return WriteGraphicsInto(argv[2]);
    const int result =
        vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
            std::array<double, kPrograms> ms{};
            for (int p = 0; p < kPrograms; ++p) ms[p] = r.counter(kBenchmarkName, kCounterNames[p]);
            if (std::any_of(ms.begin(), ms.end(), [](double v) { return v <= 0; })) return;
            std::printf(
                "median start-up to a mapped window: editor %.1f ms (first start %.1f ms); "
                "controls-only window %.1f ms; bare window %.1f ms; editor without graphics "
                "%.1f ms\n",
                ms[kEditor], ms[kEditorFirstStart], ms[kControls], ms[kBare],
                ms[kEditorWithoutGraphics]);
            std::printf(
                "editor, warm / controls-only window = %.2f (target at most 1.05; this machine: "
                "%u cores); first start / controls-only window = %.2f\n",
                ms[kEditor] / ms[kControls], std::thread::hardware_concurrency(),
                ms[kEditorFirstStart] / ms[kControls]);
            std::printf(
                "editor / bare window = %.2f; controls-only / bare window = %.2f; editor without "
                "graphics / controls-only window = %.2f\n",
                ms[kEditor] / ms[kBare], ms[kControls] / ms[kBare],
                ms[kEditorWithoutGraphics] / ms[kControls]);
        });
    g_session.reset();
    return result;
}
