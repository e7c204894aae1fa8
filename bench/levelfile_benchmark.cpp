// Saving (encoding to bytes) and loading (decoding) a 600 x 600 level made of
// long stretches, against the floor of reading every cell of both layers once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "formats/ti89/LevelFile.h"
#include "model/Level.h"

namespace {

using namespace vorin;

constexpr std::int16_t kLast = 599;

// Sky, a few platforms and hills, ground below: mostly stretches far longer
// than a run, as levels are; about 26,000 bytes of data.
struct BenchLevel {
    Level level;
    std::vector<std::uint8_t> file;
    std::int32_t dataLength = 0;

    BenchLevel() {
        level.lastRow = kLast;
        level.lastCol = kLast;
        for (int r = 0; r <= kLast; ++r)
            for (int c = 0; c <= kLast; ++c) {
                const int ground = 520 + (c / 40) % 3 * 4;
                std::uint8_t fg = r >= ground ? 1 : 0;
                if (r % 60 == 30 && c % 150 < 24) fg = 12;    // platforms
                if (r == ground - 1 && c % 97 == 0) fg = 40;  // lone plants
                level.foreground[r][c] = fg;
                level.background[r][c] = r < 200 ? 0 : r < 480 ? (c / 200 == 1 ? 7 : 0) : 3;
            }
        auto bytes = EncodeLevelFile(level, "bench");
        if (!bytes) {
            std::fprintf(stderr, "%s\n", qPrintable(bytes.error()));
            std::exit(1);
        }
        file = std::move(bytes->bytes);
        dataLength = bytes->encodedLength;
    }
};

BenchLevel& TheLevel() {
    static BenchLevel level;
    return level;
}

void BM_SaveEncode(benchmark::State& state) {
    BenchLevel& l = TheLevel();
    for (auto _ : state) {
        auto bytes = EncodeLevelFile(l.level, "bench");
        benchmark::DoNotOptimize(bytes->bytes.data());
    }
    state.counters["data_bytes"] = l.dataLength;
}

void BM_LoadDecode(benchmark::State& state) {
    BenchLevel& l = TheLevel();
    // As the window loads: the current level copied into storage kept from the last load,
    // then decoded over it.
    Level spare = l.level;
    for (auto _ : state) {
        spare = l.level;
        auto loaded = DecodeLevelFile(l.file, spare);
        benchmark::DoNotOptimize(loaded);
        benchmark::DoNotOptimize(&spare.foreground[0][0]);
        benchmark::ClobberMemory();
    }
}

// The floor: every cell of the level in both layers read once, summed.
void BM_ReadEveryCellFloor(benchmark::State& state) {
    BenchLevel& l = TheLevel();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const Layer* layer : {&l.level.foreground, &l.level.background})
            for (int r = 0; r <= kLast; ++r)
                for (int c = 0; c <= kLast; ++c) sum += (*layer)[r][c];
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_SaveEncode)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadDecode)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadEveryCellFloor)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double floor = r.time("BM_ReadEveryCellFloor");
        if (floor <= 0) return;  // filtered out
        std::printf("level: 600 x 600, %d bytes of level data (file %zu bytes)\n",
                    TheLevel().dataLength, TheLevel().file.size());
        for (const char* name : {"BM_SaveEncode", "BM_LoadDecode"})
            if (r.time(name) > 0)
                std::printf("%s / floor = %.2f (target at most 3.0)\n", name, r.time(name) / floor);
    });
}
