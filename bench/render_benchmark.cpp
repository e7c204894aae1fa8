// vorin-level render of a 600 x 600 level against Tiled's tmxrasterizer on the map that
// to-tmx writes of the same level, the two run alternately in the same run; the same render
// against its floor, libpng alone writing the same rows of palette indices at the same
// settings into a file, as a program and in process; and the peak resident memory of render
// for the largest level, 1001 x 1001 cells.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "formats/pictures/PngImage.h"
#include "formats/ti89/LevelFile.h"
#include "model/Level.h"
#include "render/GraphicsLoader.h"
#include "render/LevelRender.h"
#include "system/SafeSave.h"

extern char** environ;

namespace {

using namespace vorin;
using Clock = std::chrono::steady_clock;

constexpr double kRatioTarget = 0.25;
constexpr double kMemoryTargetMb = 64;
constexpr double kFloorRatioTarget = 1.2;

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

// 600 x 600: runs of 55 cells, each of another tile and piece, so that the file holds the
// level (26 KB of codes) and every tile and piece is drawn.
void FillRuns(Level& level, int rows, int cols) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int run = (r * cols + c) / 55;
            level.foreground[r][c] = static_cast<std::uint8_t>(run * 7 % 101);
            level.background[r][c] = static_cast<std::uint8_t>(run * 13 % 62);
        }
}

std::unique_ptr<Level> Level600() {
    auto level = std::make_unique<Level>();
    level->lastRow = level->lastCol = 599;
    level->tileSet = 2;
    FillRuns(*level, 600, 600);
    return level;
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
        auto level = Level600();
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
        FillRuns(*level, 400, 1001);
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

// The 600 x 600 level with its graphics, and the rows of palette indices its render writes,
// made once: what the floor encodes.
struct IndexImage {
    std::unique_ptr<Level> level = Level600();
    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    std::vector<QRgb> palette;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;

    explicit IndexImage(const Scene& s) {
        GraphicsReport report;
        ImportGraphics(*gfx, QDir(QString::fromStdString(s.path("graphics"))), report);
        palette = RenderColours(*gfx, level->tileSet, {}).value_or(std::vector<QRgb>{});
        const RenderSize size = RenderedSize(*level, {});
        width = static_cast<int>(size.width);
        height = static_cast<int>(size.height);
        indices.reserve(static_cast<std::size_t>(width) * height);
        RenderLevelIndexRows(*level, *gfx, {}, palette,
                             [&](const std::uint8_t* row) {
                                 indices.insert(indices.end(), row, row + width);
                                 return true;
                             },
                             {});
    }
};

IndexImage& TheIndexImage() {
    static IndexImage image(TheScene());
    return image;
}

// A PNG of the rows that drawRows hands to its writer, at render's settings, into a file;
// the seconds it took, or nothing when it failed.
std::optional<double> WritePng(const std::string& file, const IndexImage& image,
                               const std::function<void(PngRowWriter&)>& drawRows) {
    const auto t0 = Clock::now();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::nullopt;
    auto png = PngRowWriter::Start(
        [out](std::span<const std::uint8_t> bytes) -> std::optional<QString> {
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
                return QStringLiteral("not written");
            return std::nullopt;
        },
        image.width, image.height, image.palette);
    bool ok = png.has_value();
    if (ok) {
        drawRows(**png);
        ok = (*png)->finish().has_value();
    }
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::vector<char> FileBytes(const std::string& file) {
    std::vector<char> bytes;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(in);
    }
    return bytes;
}

std::optional<double> FloorSeconds(const Scene& s, const IndexImage& image) {
    return WritePng(s.path("floor.png"), image, [&image](PngRowWriter& png) {
        for (int y = 0; y < image.height; ++y)
            if (!png.writeRow(image.indices.data() + static_cast<std::size_t>(y) * image.width))
                return;
    });
}

// Runs the floor, then the render (its seconds, nothing when it failed), each iteration;
// manual time is the render's. Then the rendered file must be the floor's, byte for byte.
void AgainstFloor(
    benchmark::State& state, const char* rendered,
    const std::function<std::optional<double>(const Scene&, const IndexImage&)>& render) {
    Scene& s = TheScene();
    if (s.problem) {
        state.SkipWithError(s.problem->c_str());
        return;
    }
    const IndexImage& image = TheIndexImage();
    double renderTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        const std::optional<double> floor = FloorSeconds(s, image);
        const std::optional<double> seconds = render(s, image);
        if (!floor || !seconds) {
            state.SkipWithError(!floor ? "the floor's PNG failed" : "the render failed");
            return;
        }
        floorTotal += *floor;
        renderTotal += *seconds;
        state.SetIterationTime(*seconds);
    }
    if (FileBytes(s.path("floor.png")) != FileBytes(s.path(rendered)))
        state.SkipWithError("the floor's PNG is not the one the render writes");
    state.counters["libpng_ms"] =
        benchmark::Counter(floorTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = renderTotal / floorTotal;
}

// The program: level file and graphics read, the PNG saved.
void BM_RenderAgainstLibpng(benchmark::State& state) {
    AgainstFloor(state, "out.png", [](const Scene& s, const IndexImage&) -> std::optional<double> {
        const ChildRun render = Run(RenderArgs(s, s.level600), false);
        if (!render.ok) return std::nullopt;
        return render.seconds;
    });
}

// The drawing alone, in process: the rows of indices made from the cells into the same
// writer as the floor's.
void BM_RenderRowsAgainstLibpng(benchmark::State& state) {
    AgainstFloor(state, "rows.png", [](const Scene& s, const IndexImage& image) {
        return WritePng(s.path("rows.png"), image, [&image](PngRowWriter& png) {
            RenderLevelIndexRows(*image.level, *image.gfx, {}, image.palette,
                                 [&png](const std::uint8_t* row) { return png.writeRow(row); }, {});
        });
    });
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

// First: a child's peak memory counts the most this process ever held (exec keeps the
// high-water mark of the memory it replaces), and the floor's rows hold 92 MB.
BENCHMARK(BM_RenderPeakMemory1001)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderAgainstTmxrasterizer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderAgainstLibpng)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderRowsAgainstLibpng)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        for (const char* name : {"BM_RenderAgainstLibpng", "BM_RenderRowsAgainstLibpng"})
            if (const double ratio = r.counter(name, "ratio"); ratio > 0)
                std::printf(
                    "%s: render / libpng alone on the same index image = %.2f (target at most "
                    "%.2f)\n",
                    std::strcmp(name, "BM_RenderAgainstLibpng") == 0
                        ? "vorin-level render, 600 x 600"
                        : "the rows in process, 600 x 600",
                    ratio, kFloorRatioTarget);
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
