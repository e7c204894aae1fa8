// build-graphics' work for ten full tile sets and the pieces: the manifest and
// eleven sheets read from disk, decoded, mapped to plane words and encoded as the
// two graphics files. The floor: the same sheets read and decoded with libpng
// alone into 8-bit RGBA.
#include <png.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "BenchSupport.h"
#include "formats/pictures/GraphicsSheets.h"
#include "system/RegularFile.h"

namespace {

using namespace vorin;

struct Sheets {
    QTemporaryDir dir;
    QStringList files;  // the sheets' paths
    QString manifest;
};

std::vector<std::uint8_t> Read(const QString& path, std::size_t limit) {
    auto bytes = ReadRegularFile(path, limit, Oversize::Refuse);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// Ten sets of 100 sprites and the pieces, exported once into a folder.
Sheets& TheSheets() {
    static Sheets* sheets = [] {
        auto* s = new Sheets;
        std::mt19937 random(7);
        MainGraphics main;
        main.sets.resize(kTileSetSlots);
        for (TileSetSprites& set : main.sets) {
            set.count = kMaxTilesPerSet;
            // Tiles as an artist draws them: runs of a shade rather than noise.
            for (int n = 0; n < set.count; ++n)
                for (int r = 0; r < kSpriteSize; ++r) {
                    set.planeA[n][r] = static_cast<std::int16_t>(random() & 0xFF00);
                    set.planeB[n][r] = static_cast<std::int16_t>(random() & 0x0FF0);
                }
        }
        PieceSprites pieces;
        pieces.planeA = main.sets[0].planeA;
        pieces.planeB = main.sets[1].planeB;
        const auto exported =
            ExportGraphicsFiles(main, MainGraphicsNames{}, pieces, ShadesOf(BuiltInTemplate()), {});
        if (!exported) std::abort();
        const QDir dir(s->dir.path());
        for (const SheetFile& f : exported->sheets) {
            s->files << dir.filePath(f.name);
            if (!WriteFilePlain(s->files.back(), f.bytes)) std::abort();
        }
        s->manifest = dir.filePath(QLatin1String(kManifestFile));
        if (!WriteFilePlain(s->manifest, exported->manifest)) std::abort();
        return s;
    }();
    return *sheets;
}

void BM_BuildGraphics(benchmark::State& state) {
    Sheets& s = TheSheets();
    const QDir dir(s.dir.path());
    const SheetSource source = [&](const QString& name) {
        return std::expected<std::vector<std::uint8_t>, QString>(
            Read(dir.filePath(name), kMaxSheetBytes));
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto built =
            BuildGraphicsFiles(Read(s.manifest, kMaxManifestBytes), source, ShadeMatch::Exact);
        if (!built) state.SkipWithError(built.error().toStdString().c_str());
        bytes = built ? built->mainFile.size() : 0;
        benchmark::DoNotOptimize(built);
    }
    state.counters["main_bytes"] = static_cast<double>(bytes);
}

void BM_LibpngDecodeFloor(benchmark::State& state) {
    Sheets& s = TheSheets();
    std::vector<png_byte> pixels;
    for (auto _ : state) {
        for (const QString& file : s.files) {
            const std::vector<std::uint8_t> bytes = Read(file, kMaxSheetBytes);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) std::abort();
            image.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) std::abort();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}

BENCHMARK(BM_BuildGraphics)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibpngDecodeFloor)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        const double floor = r.time("BM_LibpngDecodeFloor");
        if (floor <= 0 || r.time("BM_BuildGraphics") <= 0) return;
        std::printf("BM_BuildGraphics / floor = %.2f (target at most 1.5)\n",
                    r.time("BM_BuildGraphics") / floor);
    });
}
