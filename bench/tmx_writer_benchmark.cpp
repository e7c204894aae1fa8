// to-tmx's writer on the largest level, 1001 x 1001 cells, against the floor of a plain C++
// writer of the same CSV text (std::to_chars per cell into a string), in the same run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "formats/tiled/TmxWriter.h"

namespace {

using namespace vorin;

// A value of the foreground tileset below this, the rest through the markers' tileset.
constexpr int kTiles = 101;

// Runs of 55 cells, each of another value: every tile, piece and marker is written, with
// gids of one to three digits and empty cells among the pieces.
const Level& BigLevel() {
    static const auto level = [] {
        auto made = std::make_unique<Level>();
        made->lastRow = made->lastCol = kMaxIndex;
        made->tileSet = 2;
        for (int r = 0; r <= kMaxIndex; ++r)
            for (int c = 0; c <= kMaxIndex; ++c) {
                const int run = (r * kLayerDim + c) / 55;
                made->foreground[r][c] = static_cast<std::uint8_t>(run * 7 % 120);
                made->background[r][c] = static_cast<std::uint8_t>(run * 13 % 62);
            }
        return made;
    }();
    return *level;
}

const tmx::TilesetImages kImages{"forest.png", "pieces.png", "unknown.png"};

// The floor: one layer's CSV as the map holds it, a line per row, each gid by std::to_chars.
void AppendPlainCsv(std::string& text, const Layer& cells, unsigned firstGid, int tiles,
                    unsigned markerFirstGid, int empty) {
    for (int r = 0; r <= kMaxIndex; ++r) {
        for (int c = 0; c <= kMaxIndex; ++c) {
            const std::uint8_t v = cells[r][c];
            const unsigned gid = v == empty ? 0 : v < tiles ? firstGid + v : markerFirstGid + v;
            char digits[10];
            text.append(digits, std::to_chars(digits, digits + sizeof digits, gid).ptr);
            if (c < kMaxIndex || r < kMaxIndex) text += ',';
        }
        text += '\n';
    }
}

std::string PlainCsv(const Layer& cells, bool foreground) {
    const unsigned pieces = tmx::kForegroundFirstGid + kTiles;
    const unsigned markers = pieces + tmx::kPieceTiles;
    std::string text;
    text.reserve(std::size_t{kLayerDim} * kLayerDim * 4);
    if (foreground)
        AppendPlainCsv(text, cells, tmx::kForegroundFirstGid, kTiles, markers, -1);
    else
        AppendPlainCsv(text, cells, pieces, tmx::kPieceTiles, markers, tmx::kEmptyBackground);
    return text;
}

void BM_WriteMap(benchmark::State& state) {
    const Level& level = BigLevel();
    const QString name = QStringLiteral("bench");
    const QString set = QStringLiteral("Forest");
    // The floor must write the text the map holds, or the ratio says nothing.
    const auto first = tmx::WriteTmx(level, name, set, kTiles, kImages);
    const std::string_view text(reinterpret_cast<const char*>(first->data()), first->size());
    if (!text.contains(PlainCsv(level.foreground, true)) ||
        !text.contains(PlainCsv(level.background, false)))
        state.SkipWithError("the plain writer's CSV is not the map's");
    for (auto _ : state) {
        auto map = tmx::WriteTmx(level, name, set, kTiles, kImages);
        benchmark::DoNotOptimize(map);
    }
}

void BM_PlainCsvFloor(benchmark::State& state) {
    const Level& level = BigLevel();
    for (auto _ : state) {
        std::string foreground = PlainCsv(level.foreground, true);
        std::string background = PlainCsv(level.background, false);
        benchmark::DoNotOptimize(foreground);
        benchmark::DoNotOptimize(background);
    }
}

BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainCsvFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(
        argc, argv,
        [](const vorin::bench::MedianReporter& r) {
            const double floor = r.time("BM_PlainCsvFloor");
            const double write = r.time("BM_WriteMap");
            if (floor > 0 && write > 0)
                std::printf(
                    "1001 x 1001 map written / plain CSV writer = %.2f (target at most 2)\n",
                    write / floor);
        },
        true);
}
