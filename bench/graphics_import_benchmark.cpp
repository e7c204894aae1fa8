// The editor's whole graphics import of a full main file (10 sets of 100 tiles) and the 62
// pieces, with its 1,073 bitmap files, against the floor of writing the same files' bytes with
// plain file writes in the same run; and the pictures alone, as vorin-level imports them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "editor/GraphsFolder.h"
#include "formats/pictures/GraphicsFiles.h"
#include "render/Graphics.h"
#include "render/GraphicsLoader.h"
#include "system/RegularFile.h"

namespace {

using namespace vorin;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::mt19937& rng) {
    std::vector<std::uint8_t> b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

struct Folder {
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
    // Every bitmap file of one import, as the floor writes them.
    std::vector<std::pair<QString, std::vector<std::uint8_t>>> files;

    Folder() {
        std::mt19937 rng(89);
        std::vector<std::uint8_t> main(88, 0);
        for (int s = 0; s < kTileSetSlots; ++s) {
            main.push_back(1);
            main.push_back(kMaxTilesPerSet);
            const auto sprites = RandomBytes(64 * kMaxTilesPerSet, rng);
            main.insert(main.end(), sprites.begin(), sprites.end());
        }
        main.push_back(0);
        main.push_back(0);
        (void)WriteFilePlain(dir.filePath(kMainGraphicsFile), main);
        (void)WriteFilePlain(dir.filePath(kPieceFile), RandomBytes(64 * kPieceCount, rng));
        importWithFiles();
        const QDir graphs(dir.filePath(kGraphsFolder));
        for (const QString& name : graphs.entryList({"*.bmp"}, QDir::Files)) {
            QFile f(graphs.filePath(name));
            f.open(QIODevice::ReadOnly);
            const QByteArray data = f.readAll();
            files.emplace_back(graphs.filePath(name),
                               std::vector<std::uint8_t>(data.begin(), data.end()));
        }
        // tiles.bmp is written once for each of the 11 sets.
        const auto blank = std::find_if(files.begin(), files.end(), [](const auto& f) {
            return f.first.endsWith("/tiles.bmp");
        });
        const auto blankFile = *blank;
        for (int i = 1; i < kPictureSets; ++i) files.push_back(blankFile);
    }

    double importWithFiles() {
        return timed([this](Graphics& gfx, GraphicsReport& report) {
            ImportGraphicsWithFiles(gfx, dir, report);
        });
    }
    double importPictures() {
        return timed(
            [this](Graphics& gfx, GraphicsReport& report) { ImportGraphics(gfx, dir, report); });
    }

    template <class Import>
    double timed(Import&& import) {
        auto st = std::make_unique<Graphics>();
        GraphicsReport report;
        const auto t0 = Clock::now();
        import(*st, report);
        const auto t1 = Clock::now();
        if (!report.problems.isEmpty() || st->tileCounts[9] != kMaxTilesPerSet)
            std::fprintf(stderr, "import went wrong: %s\n", qPrintable(report.problems.join('\n')));
        return std::chrono::duration<double>(t1 - t0).count();
    }

    // Plain writes of every file, each with one byte changed near its end: what the import
    // that follows finds, so that it must read, compare and write every file again.
    double floor() {
        const auto t0 = Clock::now();
        for (auto& [path, bytes] : files) {
            bytes[bytes.size() - 3] ^= 0x01;
            (void)WriteFilePlain(path, bytes);
            bytes[bytes.size() - 3] ^= 0x01;
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

// All four measured in every iteration, one after the other, so that they meet the same
// state of the file system: the import that finds every file changed and writes it again, the
// import that finds every file right (a warm start) and writes none, and the pictures alone.
// The reported time is that of the import that writes.
void BM_GraphicsImportAgainstPlainWrites(benchmark::State& state) {
    static Folder folder;
    double importTotal = 0, warmTotal = 0, floorTotal = 0, picturesTotal = 0;
    for (auto _ : state) {
        const double f = folder.floor();
        const double i = folder.importWithFiles();
        const double w = folder.importWithFiles();
        const double p = folder.importPictures();
        floorTotal += f;
        importTotal += i;
        warmTotal += w;
        picturesTotal += p;
        state.SetIterationTime(i);
    }
    state.counters["files"] = static_cast<double>(folder.files.size());
    state.counters["floor_ms"] =
        benchmark::Counter(floorTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["pictures_ms"] =
        benchmark::Counter(picturesTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["warm_ms"] =
        benchmark::Counter(warmTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = importTotal / floorTotal;
    state.counters["warm_ratio"] = warmTotal / floorTotal;
    state.counters["pictures_ratio"] = picturesTotal / floorTotal;
}

BENCHMARK(BM_GraphicsImportAgainstPlainWrites)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const char* name = "BM_GraphicsImportAgainstPlainWrites";
        const double ratio = r.counter(name, "ratio");
        if (ratio > 0)
            std::printf(
                "ImportGraphicsWithFiles, every file written / plain-write floor = %.2f "
                "(target at most 2.0)\n",
                ratio);
        const double warm = r.counter(name, "warm_ratio");
        if (warm > 0)
            std::printf("ImportGraphicsWithFiles, every file right / plain-write floor = %.2f\n",
                        warm);
        const double pictures = r.counter(name, "pictures_ratio");
        if (pictures > 0)
            std::printf("ImportGraphics, pictures alone / plain-write floor = %.2f\n", pictures);
    });
}
