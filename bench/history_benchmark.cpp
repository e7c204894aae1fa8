// The undo history at its largest: a load over a level that differs in every
// cell of both layers (two million changed cells, the biggest step there is),
// kept, taken back and done again, against two floors: copying the level once,
// which a load costs the window already, and writing 16 MB, what the largest
// step took as one record a cell, into fresh memory. The step's size is counted
// by the history and on the heap (at most 5 MB: its rows, before and after). And a stroke of the
// largest block the view can stamp, against the stamp's own writes of those cells.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "model/EditHistory.h"

namespace {

using namespace vorin;

struct Levels {
    Level before;
    Level after;
    Levels() {
        for (int r = 0; r < kLayerDim; ++r)
            for (int c = 0; c < kLayerDim; ++c) {
                before.foreground[r][c] = static_cast<std::uint8_t>(1 + (r + c) % 90);
                before.background[r][c] = static_cast<std::uint8_t>(1 + (r * c) % 60);
                after.foreground[r][c] = static_cast<std::uint8_t>(before.foreground[r][c] + 1);
                after.background[r][c] = static_cast<std::uint8_t>(before.background[r][c] + 1);
            }
        before.lastRow = before.lastCol = after.lastRow = after.lastCol = kMaxIndex;
        after.tileSet = 2;
    }
};

Levels& TheLevels() {
    static Levels levels;
    return levels;
}

const LevelView kView{"bench", "1000", "1000", {}};

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

EditHistory StartedHistory() {
    EditHistory history;
    history.recordLevel(TheLevels().before, kView, TheLevels().before, kView);
    return history;
}

void BM_CopyLevelFloor(benchmark::State& state) {
    Level copy = TheLevels().before;
    for (auto _ : state) {
        copy = TheLevels().after;
        benchmark::DoNotOptimize(&copy.foreground[0][0]);
        benchmark::ClobberMemory();
    }
}

// Two million changed cells of 8 bytes, allocated and written once.
void BM_WriteStepBytesFloor(benchmark::State& state) {
    constexpr std::size_t kBytes = std::size_t{2} * kLayerDim * kLayerDim * 8;
    for (auto _ : state) {
        auto bytes = std::make_unique<std::uint8_t[]>(kBytes);
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
}

// Kept and then dropped with the history, as the bound drops the oldest.
void BM_RecordWholeLevelLoad(benchmark::State& state) {
    for (auto _ : state) {
        EditHistory history = StartedHistory();
        history.recordLevel(TheLevels().before, kView, TheLevels().after, kView);
        benchmark::DoNotOptimize(history.bytes());
    }
    EditHistory history = StartedHistory();
    const std::size_t heapBefore = HeapInUse();
    history.recordLevel(TheLevels().before, kView, TheLevels().after, kView);
    state.counters["step_MB"] = double(history.bytes()) / (1 << 20);
    state.counters["heap_MB"] = double(HeapInUse() - heapBefore) / (1 << 20);
}

void BM_UndoRedoWholeLevelLoad(benchmark::State& state) {
    EditHistory history = StartedHistory();
    history.recordLevel(TheLevels().before, kView, TheLevels().after, kView);
    Level level = TheLevels().after;
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.undo(level));
        benchmark::DoNotOptimize(history.redo(level));
        benchmark::ClobberMemory();
    }
}

// The largest block a stamp lays into the view, 24 x 32 cells.
FieldEdit ViewBlock() {
    FieldEdit edit;
    for (int r = 0; r < kViewRows; ++r)
        for (int c = 0; c < kViewCols; ++c)
            edit.written.push_back({LevelLayer::Foreground, {r, c}, 0, 0});
    return edit;
}

// What the stamp itself does: each cell of the block changed and listed with
// its old and new value. Every call changes every cell, so each stroke is a step.
void StampViewBlock(Level& level, FieldEdit& edit) {
    for (CellWrite& w : edit.written) {
        std::uint8_t& cell = level.foreground[w.cell.row][w.cell.col];
        w.before = cell;
        cell ^= 1;
        w.after = cell;
    }
}

// The floor of the stroke: the stamp's own writes of those 768 cells.
void BM_StampViewBlockFloor(benchmark::State& state) {
    Level level = TheLevels().before;
    FieldEdit edit = ViewBlock();
    for (auto _ : state) {
        StampViewBlock(level, edit);
        benchmark::DoNotOptimize(edit.written.data());
        benchmark::ClobberMemory();
    }
}

// The stamp as one stroke, kept as a step; past the bound the oldest goes.
void BM_StrokeOfAViewBlock(benchmark::State& state) {
    EditHistory history = StartedHistory();
    Level level = TheLevels().before;
    FieldEdit edit = ViewBlock();
    for (auto _ : state) {
        StampViewBlock(level, edit);
        history.record(edit);
        history.endStroke(level);
    }
    // A stroke that left the cells as they were would be no step, and cost far less.
    const auto strokes = static_cast<std::size_t>(state.iterations());
    if (history.undoSteps() != std::min(strokes, HistoryBound{}.steps))
        state.SkipWithError("a stroke was kept as no step");
}

BENCHMARK(BM_CopyLevelFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteStepBytesFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordWholeLevelLoad)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UndoRedoWholeLevelLoad)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StampViewBlockFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StrokeOfAViewBlock)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double copy = r.time("BM_CopyLevelFloor");
        const double write = r.time("BM_WriteStepBytesFloor");
        if (copy > 0 && write > 0) {
            std::printf(
                "floors: one copy of a level (both layers of 1001 x 1001 cells); "
                "16 MB allocated and written\n");
            for (const char* name : {"BM_RecordWholeLevelLoad", "BM_UndoRedoWholeLevelLoad"})
                if (r.time(name) > 0)
                    std::printf("%s / level copy = %.2f, / 16 MB written = %.2f\n", name,
                                r.time(name) / copy, r.time(name) / write);
            std::printf("the largest step: %.2f MB counted, %.2f MB of heap (at most 5)\n",
                        r.counter("BM_RecordWholeLevelLoad", "step_MB"),
                        r.counter("BM_RecordWholeLevelLoad", "heap_MB"));
            std::printf("targets: record at most 5 x the level copy, undo + redo at most 3 x\n");
        }
        const double stamp = r.time("BM_StampViewBlockFloor");
        const double stroke = r.time("BM_StrokeOfAViewBlock");
        if (stamp > 0 && stroke > 0)
            std::printf("BM_StrokeOfAViewBlock / the stamp's 768 writes = %.2f\n", stroke / stamp);
    });
}
