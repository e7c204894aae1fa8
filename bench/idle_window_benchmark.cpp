// The running editor with a 600 x 600 level and nothing changing: the CPU time of the whole
// process (every thread, getrusage) a redraw tick, with the ticks coming from the window's own
// timer, against the floor of a timer of the same interval that draws nothing, in the same
// window. Under Xvfb (DISPLAY set) the repaints go through X as on a desktop; without a
// display the offscreen platform is used. And one redraw tick through the window, timed alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "editor/EditorWindow.h"
#include "formats/pictures/GraphicsFiles.h"
#include "system/RegularFile.h"

namespace {

using namespace vorin;

constexpr int kTickMs = 20;  // the redraw interval, shortened so that a run takes seconds
constexpr int kTicks = 50;   // ticks a repetition

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Editor {
    QTemporaryDir tmp;
    std::unique_ptr<EditorWindow> window;

    Editor() {
        // Every set full, every sprite of its own random planes.
        std::mt19937 rng(5);
        auto noise = [&rng](std::size_t n) {
            std::vector<std::uint8_t> bytes(n);
            std::generate(bytes.begin(), bytes.end(), [&rng] { return std::uint8_t(rng()); });
            return bytes;
        };
        std::vector<std::uint8_t> main(88, 0);
        for (int s = 0; s < kTileSetSlots; ++s) {
            const std::vector<std::uint8_t> sprites = noise(64 * kMaxTilesPerSet);
            main.insert(main.end(), {1, kMaxTilesPerSet});
            main.insert(main.end(), sprites.begin(), sprites.end());
        }
        main.insert(main.end(), {0, 0});
        const std::vector<std::uint8_t> pieces = noise(64 * kPieceCount);
        const QDir dir(tmp.path());
        (void)WriteFilePlain(dir.filePath(kMainGraphicsFile), main);
        (void)WriteFilePlain(dir.filePath(kPieceFile), pieces);
        window = std::make_unique<EditorWindow>(dir, [](const QString&) {});
        window->show();
        window->levelNameBox->setText(QStringLiteral("idle"));
        window->heightBox->setText(QStringLiteral("599"));
        window->widthBox->setText(QStringLiteral("599"));
        window->tileSetBox->setEditText(QStringLiteral("Forest"));
        window->newLevel();
        Level& level = window->level();
        for (int r = 0; r < 600; ++r)
            for (int c = 0; c < 600; ++c) {
                level.foreground[r][c] = static_cast<std::uint8_t>(1 + (r * 7 + c) % 99);
                level.background[r][c] = static_cast<std::uint8_t>((r + c * 3) % 61);
            }
        window->rowScroll->setValue(100);
        window->columnScroll->setValue(200);
        settle();
    }
    void settle() {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The CPU seconds a tick of timer takes, over kTicks of them.
    double cpuPerTick(QTimer& timer) {
        int ticks = 0;
        const auto counting = QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.setInterval(kTickMs);
        timer.start();
        while (ticks < 1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int first = ticks;
        const double start = CpuSeconds();
        while (ticks < first + kTicks)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double used = CpuSeconds() - start;
        timer.stop();
        QObject::disconnect(counting);
        return used / kTicks;
    }
};

// Made at the first benchmark and gone before the application object.
std::unique_ptr<Editor> gEditor;

Editor& TheEditor() {
    if (!gEditor) gEditor = std::make_unique<Editor>();
    return *gEditor;
}

void BM_IdleRedrawTicks(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) state.SetIterationTime(e.cpuPerTick(*e.window->redrawTimer));
}

// The floor: the same window and event loop, woken as often, with nothing to draw.
void BM_IdleEmptyTicksFloor(benchmark::State& state) {
    Editor& e = TheEditor();
    QTimer empty;
    for (auto _ : state) state.SetIterationTime(e.cpuPerTick(empty));
}

// One redraw tick through the window with nothing changed, timed alone.
void BM_WindowUnchangedTick(benchmark::State& state) {
    Editor& e = TheEditor();
    e.window->redrawLevel();
    for (auto _ : state) e.window->redrawLevel();
}

BENCHMARK(BM_IdleRedrawTicks)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_IdleEmptyTicksFloor)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_WindowUnchangedTick)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status =
        vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
            const double idle = r.time("BM_IdleRedrawTicks");
            const double floor = r.time("BM_IdleEmptyTicksFloor");
            const double tick = r.time("BM_WindowUnchangedTick");
            std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
            if (idle > 0)
                std::printf(
                    "idle editor, 600 x 600 level: %.3f ms of CPU a tick (target at most 0.2)\n",
                    idle / 1e6);
            if (idle > 0 && floor > 0)
                std::printf("a tick that draws nothing: %.3f ms; idle tick / that = %.2f\n",
                            floor / 1e6, idle / floor);
            if (tick > 0) std::printf("unchanged tick through the window = %.3f us\n", tick / 1e3);
        });
    gEditor.reset();
    return status;
}
