// One Timer2 tick with both layers over a full 32 x 24 view, against the floor of copying
// the same 1,536 pictures' pixels with memcpy: the two passes over every cell, the view
// drawing every cell from its pairs' pictures made once, and a tick with nothing changed.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/Level.h"
#include "render/Graphics.h"
#include "render/LevelDrawing.h"
#include "render/ViewDrawing.h"

namespace {

using namespace vorin;

inline constexpr int kCellsPerLayer = kViewRows * kViewCols;
inline constexpr std::size_t kPictureBytes = kSpriteSize * kSpriteSize * 4;

QImage Patterned(int seed) {
    QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
            image.setPixel(x, y,
                           qRgb((seed * 37 + x * 11) & 0xFF, (seed * 53 + y * 7) & 0xFF,
                                (x ^ y ^ seed) & 0xFF));
    return image;
}

struct Scene {
    std::unique_ptr<Level> level = std::make_unique<Level>();
    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    QImage field{553, 417, QImage::Format_RGB32};

    Scene() {
        for (int p = 0; p <= kMaxTilesPerSet; ++p) gfx->pictures[p][0] = Patterned(p);
        gfx->tileCounts[0] = kMaxTilesPerSet;
        for (int p = 0; p <= kPieceCount; ++p) gfx->pictures[p][kPieceSet] = Patterned(200 + p);
        gfx->tileCounts[kPieceSet] = kPieceCount;
        level->lastRow = kMaxIndex;
        level->lastCol = kMaxIndex;
        // Every cell non-zero in both layers, so each of the 1,536 paints happens.
        for (int r = 0; r < kViewRows; ++r)
            for (int c = 0; c < kViewCols; ++c) {
                level->foreground[r][c] = static_cast<std::uint8_t>(1 + (r * kViewCols + c) % 100);
                level->background[r][c] = static_cast<std::uint8_t>(1 + (r * 7 + c) % 61);
            }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_TimerTickBothLayers(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        DrawForeground(*s.level, *s.gfx, s.field, {0, 0});
        DrawBackgroundOver(*s.level, *s.gfx, s.field, {0, 0});
        benchmark::DoNotOptimize(s.field.constBits());
        benchmark::ClobberMemory();
    }
    state.counters["pictures"] = 2 * kCellsPerLayer;
}

// The floor: the same pictures' bytes, each 1 KiB block copied whole into an image-sized
// buffer, one slot per view cell, written once per layer.
void BM_MemcpyFloor(benchmark::State& state) {
    Scene& s = TheScene();
    std::vector<const uchar*> sources;
    for (int layer = 0; layer < 2; ++layer)
        for (int r = 0; r < kViewRows; ++r)
            for (int c = 0; c < kViewCols; ++c) {
                const int p =
                    layer == 0 ? s.level->foreground[r][c] : s.level->background[r][c] + 1;
                sources.push_back(s.gfx->pictures[p][layer == 0 ? 0 : kPieceSet].constBits());
            }
    std::vector<uchar> target(static_cast<std::size_t>(s.field.sizeInBytes()));
    for (auto _ : state) {
        for (std::size_t i = 0; i < sources.size(); ++i)
            std::memcpy(target.data() + (i % kCellsPerLayer) * kPictureBytes, sources[i],
                        kPictureBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

const ViewLook kLook{{0, 0}, ShownLayers::Both, 0xFFD8D8D8, {}};

// Every cell drawn again, as after a scroll to a view of other cells; the pairs are made.
void BM_ViewFullRedraw(benchmark::State& state) {
    Scene& s = TheScene();
    ViewDrawing view;
    view.draw(*s.level, *s.gfx, s.field, kLook);
    for (auto _ : state) {
        view.drawnOver(s.field.rect());
        benchmark::DoNotOptimize(view.draw(*s.level, *s.gfx, s.field, kLook));
        benchmark::ClobberMemory();
    }
}

// A tick with nothing changed: it must find that out and draw nothing.
void BM_ViewUnchangedTick(benchmark::State& state) {
    Scene& s = TheScene();
    ViewDrawing view;
    view.draw(*s.level, *s.gfx, s.field, kLook);
    for (auto _ : state) {
        const QRect drawn = view.draw(*s.level, *s.gfx, s.field, kLook);
        if (!drawn.isEmpty()) state.SkipWithError("an unchanged tick drew");
        benchmark::DoNotOptimize(drawn);
    }
}

BENCHMARK(BM_TimerTickBothLayers)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewFullRedraw)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewUnchangedTick)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double tick = r.time("BM_TimerTickBothLayers");
        const double floor = r.time("BM_MemcpyFloor");
        const double full = r.time("BM_ViewFullRedraw");
        const double unchanged = r.time("BM_ViewUnchangedTick");
        if (tick > 0 && floor > 0)
            std::printf("both passes over every cell / memcpy floor = %.2f\n", tick / floor);
        if (full > 0 && floor > 0)
            std::printf("full redraw of the view / memcpy floor = %.2f (target at most 0.8)\n",
                        full / floor);
        if (unchanged > 0)
            std::printf("unchanged tick = %.3f us (target at most 1)\n", unchanged / 1000);
    });
}
