// The bucket fill at its largest and its smallest: a whole uniform 1001 x 1001 foreground
// filled with one tile, and clicks on a checkerboard, where every region is one cell. Both
// against the floor of any whole-layer fill: one pass that writes every cell and lists its
// write with the old and new value. The one-cell clicks also against one cell written and
// listed in a fresh edit. And what the undo step of the whole fill keeps.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "BenchSupport.h"
#include "model/EditHistory.h"
#include "model/LevelTools.h"

namespace {

using namespace vorin;

constexpr int kClicks = 1000;

Level WholeLevel() {
    Level level;
    level.lastRow = level.lastCol = kMaxIndex;
    return level;
}

// Tiles 1 and 2 alternating: each cell's region is itself.
Level Checkerboard() {
    Level level = WholeLevel();
    for (int r = 0; r < kLayerDim; ++r)
        for (int c = 0; c < kLayerDim; ++c)
            level.foreground[r][c] = static_cast<std::uint8_t>(1 + (r + c) % 2);
    return level;
}

EditingTools OneTile(std::int16_t tile) {
    EditingTools tools;
    ClearBrush(tools.brush);
    tools.brush[0][0] = tile;
    return tools;
}

// The floor of a fill of a block of cells: each cell written with the other of two tiles in
// turn, so that it changes every time, and listed with its old and new value.
void WriteBlockFloor(benchmark::State& state, LevelCell first, int rows, int cols) {
    Level level = WholeLevel();
    std::uint8_t tile = 1;
    for (auto _ : state) {
        tile ^= 3;
        FieldEdit edit;
        edit.written.reserve(static_cast<std::size_t>(rows) * cols);
        for (int r = first.row; r < first.row + rows; ++r)
            for (int c = first.col; c < first.col + cols; ++c) {
                std::uint8_t& cell = level.foreground[r][c];
                edit.written.push_back({LevelLayer::Foreground, {r, c}, cell, tile});
                cell = tile;
            }
        benchmark::DoNotOptimize(edit.written.data());
        benchmark::ClobberMemory();
    }
}

// What any fill of the whole layer must do at least.
void BM_WriteLayerFloor(benchmark::State& state) {
    WriteBlockFloor(state, {0, 0}, kLayerDim, kLayerDim);
}

// What a click on a one-cell region must do at least.
void BM_WriteOneCellFloor(benchmark::State& state) {
    WriteBlockFloor(state, {500, 500}, 1, 1);
}

// Fills the region of `at` again and again with two tiles in turn, so that every fill changes
// every cell of the region, which must hold regionCells cells.
void FillInTurn(benchmark::State& state, Level& level, std::array<std::int16_t, 2> tiles,
                LevelCell at, std::size_t regionCells) {
    const EditingTools turns[] = {OneTile(tiles[0]), OneTile(tiles[1])};
    int next = 0;
    for (auto _ : state) {
        next ^= 1;
        const FieldEdit edit = BucketFill(level, turns[next], LevelLayer::Foreground, at);
        benchmark::DoNotOptimize(edit.written.data());
        if (edit.written.size() != regionCells) state.SkipWithError("the region was not whole");
    }
}

void BM_FillUniformLayer(benchmark::State& state) {
    Level level = WholeLevel();
    FillInTurn(state, level, {1, 2}, {500, 500}, std::size_t{kLayerDim} * kLayerDim);
    // The undo step of one whole fill: the edit as it comes back, and as the history keeps it.
    const FieldEdit edit = BucketFill(level, OneTile(3), LevelLayer::Foreground, {500, 500});
    EditHistory history;
    history.recordLevel(level, {}, level, {});
    history.record(edit);
    history.endStroke(level);
    state.counters["written_MB"] = double(edit.written.capacity() * sizeof(CellWrite)) / (1 << 20);
    state.counters["history_MB"] = double(history.bytes()) / (1 << 20);
}

// The clicked cell of tile 1 turns to 3 and back: its region stays the one cell.
void BM_ClickOneCellRegion(benchmark::State& state) {
    Level level = Checkerboard();
    FillInTurn(state, level, {1, 3}, {500, 500}, 1);
}

// A run of clicks on different cells of tile 1 over the whole layer, one per row.
void BM_ClickThousandCellRegions(benchmark::State& state) {
    Level level = Checkerboard();
    const EditingTools tiles[] = {OneTile(1), OneTile(3)};
    int next = 0;
    for (auto _ : state) {
        next ^= 1;
        for (int k = 0; k < kClicks; ++k) {
            const int col = (k * 617) % kMaxIndex;
            const LevelCell cell{k, col + (k + col) % 2};
            benchmark::DoNotOptimize(
                BucketFill(level, tiles[next], LevelLayer::Foreground, cell).written.data());
        }
    }
}

BENCHMARK(BM_WriteLayerFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FillUniformLayer)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteOneCellFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickOneCellRegion)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickThousandCellRegions)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double layer = r.time("BM_WriteLayerFloor");
        const double cell = r.time("BM_WriteOneCellFloor");
        const double whole = r.time("BM_FillUniformLayer");
        const double click = r.time("BM_ClickOneCellRegion");
        const double run = r.time("BM_ClickThousandCellRegions");
        if (layer > 0 && whole > 0) {
            std::printf("floor: every cell of a 1001 x 1001 layer written and listed\n");
            std::printf("whole-layer fill / floor = %.2f (target at most 3.0)\n", whole / layer);
            std::printf("undo step of the whole fill: written %.1f MB, history keeps %.1f MB\n",
                        r.counter("BM_FillUniformLayer", "written_MB"),
                        r.counter("BM_FillUniformLayer", "history_MB"));
        }
        if (layer > 0 && click > 0)
            std::printf("one-cell click / layer floor = %.6f\n", click / layer);
        if (layer > 0 && run > 0)
            std::printf("%d one-cell clicks / layer floor = %.4f\n", kClicks, run / layer);
        if (cell > 0 && click > 0)
            std::printf("one-cell click / one cell written and listed = %.2f\n", click / cell);
        if (cell > 0 && run > 0)
            std::printf("each of %d clicks / one cell written and listed = %.2f\n", kClicks,
                        run / kClicks / cell);
    });
}
