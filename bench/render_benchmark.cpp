// vorin-level render of a 600 x 600 level against Tiled's tmxrasterizer on the map that
// to-tmx writes of the same level, the two run alternately in the same run; and the peak
// resident memory of render for the largest level, 1001 x 1001 cells.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "formats/ti89/LevelFile.h"
#include "model/Level.h"
#include "system/SafeSave.h"

extern char** environ;

namespace {

using namespace vorin;
using Clock = std::chrono::steady_clock;

constexpr double kRatioTarget = 0.25;
constexpr double kMemoryTargetMb = 64;

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;  // the child's peak resident memory
};

// Runs a program without a shell, its output dropped, and waits for it with wait4 for
// its resource use.
ChildRun Run(const std::vector<std::string>& args, bool offscreen) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("DISPLAY=")) continue;
        envText.push_back(entry);
    }
    if (offscreen) envText.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

// The level files, the demo graphics and the map, made once.
struct Scene {
    QTemporaryDir dir;
    std::string level600;
    std::string map600;
    std::string level1001;
    std::string rasterizer;
    std::optional<std::string> problem;

    std::string path(const char* name) const {
        return dir.filePath(QLatin1String(name)).toStdString();
    }

    Scene() {
        rasterizer = QStandardPaths::findExecutable(QStringLiteral("tmxrasterizer")).toStdString();
        if (rasterizer.empty()) {
            problem = "tmxrasterizer is not installed (Debian package tiled)";
            return;
        }
        const std::string graphics = path("graphics");
        if (!Run({VORIN_DEMO_TOOL_PATH, graphics}, false).ok) {
            problem = "vorin-demo-graphics failed";
            return;
        }
        // 600 x 600: runs of 55 cells, each of another tile and piece, so that the file
        // holds the level (26 KB of codes) and every tile and piece is drawn.
        auto level = std::make_unique<Level>();
        level->lastRow = level->lastCol = 599;
        level->tileSet = 2;
        for (int r = 0; r < 600; ++r)
            for (int c = 0; c < 600; ++c) {
                const int run = (r * 600 + c) / 55;
                level->foreground[r][c] = static_cast<std::uint8_t>(run * 7 % 101);
                level->background[r][c] = static_cast<std::uint8_t>(run * 13 % 62);
            }
        level600 = path("level600.89y");
        if (!write(level600, *level, std::nullopt)) return;
        map600 = path("level600.tmx");
        if (!Run({VORIN_LEVEL_PATH, "to-tmx", level600, "-o", map600, "--graphics", graphics},
                 false)
                 .ok) {
            problem = "vorin-level to-tmx failed";
            return;
        }
        // 1001 x 1001: no file holds codes for a million cells of changing values, so the
        // codes fill rows 0 to 399 and the other rows keep 0, as the load leaves them.
        level->lastRow = 399;
        level->lastCol = 1000;
        for (int r = 0; r < 400; ++r)
            for (int c = 0; c < 1001; ++c) {
                const int run = (r * 1001 + c) / 55;
                level->foreground[r][c] = static_cast<std::uint8_t>(run * 7 % 101);
                level->background[r][c] = static_cast<std::uint8_t>(run * 13 % 62);
            }
        level1001 = path("level1001.89y");
        write(level1001, *level, std::int16_t{1000});
    }

    bool write(const std::string& file, const Level& level, std::optional<std::int16_t> lastRow) {
        auto encoded = EncodeLevelFile(level, "bench");
        if (!encoded) {
            problem = encoded.error().toStdString();
            return false;
        }
        if (lastRow) {
            encoded->bytes[103] = static_cast<std::uint8_t>(*lastRow >> 8);
            encoded->bytes[104] = static_cast<std::uint8_t>(*lastRow & 0xFF);
        }
        if (!WriteFileSafely(QString::fromStdString(file), encoded->bytes)) {
            problem = "cannot write " + file;
            return false;
        }
        return true;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

std::vector<std::string> RenderArgs(const Scene& s, const std::string& level) {
    return {VORIN_LEVEL_PATH, "render",          level, "-o", s.path("out.png"),
            "--graphics",     s.path("graphics")};
}

// Manual time: render's own. Each iteration runs tmxrasterizer first, then render, so
// that both see the same state of the machine.
void BM_RenderAgainstTmxrasterizer(benchmark::State& state) {
    Scene& s = TheScene();
    if (s.problem) {
        state.SkipWithError(s.problem->c_str());
        return;
    }
    double renderTotal = 0;
    double tiledTotal = 0;
    for (auto _ : state) {
        const ChildRun tiled = Run({s.rasterizer, s.map600, s.path("tiled.png")}, true);
        const ChildRun render = Run(RenderArgs(s, s.level600), false);
        if (!tiled.ok || !render.ok) {
            state.SkipWithError(!tiled.ok ? "tmxrasterizer failed" : "vorin-level render failed");
            return;
        }
        tiledTotal += tiled.seconds;
        renderTotal += render.seconds;
        state.SetIterationTime(render.seconds);
    }
    state.counters["tmxrasterizer_ms"] =
        benchmark::Counter(tiledTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = renderTotal / tiledTotal;
}

void BM_RenderPeakMemory1001(benchmark::State& state) {
    Scene& s = TheScene();
    if (s.problem) {
        state.SkipWithError(s.problem->c_str());
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const ChildRun render = Run(RenderArgs(s, s.level1001), false);
        if (!render.ok) {
            state.SkipWithError("vorin-level render failed");
            return;
        }
        peak = std::max(peak, render.peakMb);
        state.SetIterationTime(render.seconds);
    }
    state.counters["peak_MB"] = peak;
}

BENCHMARK(BM_RenderAgainstTmxrasterizer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPeakMemory1001)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double ratio = r.counter("BM_RenderAgainstTmxrasterizer", "ratio");
        if (ratio > 0)
            std::printf(
                "render / tmxrasterizer (600 x 600, scale 1) = %.2f (target at most %.2f)\n", ratio,
                kRatioTarget);
        const double peak = r.counter("BM_RenderPeakMemory1001", "peak_MB");
        if (peak > 0)
            std::printf(
                "render of 1001 x 1001 (16016 x 16016 pixels): peak resident memory "
                "%.1f MB (target below %.0f MB)\n",
                peak, kMemoryTargetMb);
    });
}
