// Reading a map with many tilesets, and one with many empty compressed layers
// that --only-level must look into, against the floor of one pass of Qt's XML
// reader over the same bytes: the ratio stays the same from 10,000 to 100,000
// tilesets, and from 100 to 400 layers, when the reader's work grows with the
// map, as it must. And the largest level's map as to-tmx writes it, 1001 x 1001
// cells of CSV, against the same floor: the cells cost little beside the parse.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <QXmlStreamReader>
#include <cstdio>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "formats/tiled/TmxReader.h"
#include "formats/tiled/TmxWriter.h"

namespace {

using namespace vorin;

QByteArray MapWithTilesets(int count) {
    QByteArray map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map width=\"1\" height=\"1\" "
        "tilewidth=\"16\" tileheight=\"16\">\n <properties><property name=\"tile-set\" "
        "value=\"0\"/></properties>\n"
        " <tileset firstgid=\"1\" name=\"f\" tilewidth=\"16\" tileheight=\"16\"><properties>"
        "<property name=\"vorin-tileset\" value=\"foreground\"/></properties></tileset>\n"
        " <tileset firstgid=\"197\" name=\"p\" tilewidth=\"16\" tileheight=\"16\"><properties>"
        "<property name=\"vorin-tileset\" value=\"background\"/></properties></tileset>\n";
    for (int i = 0; i < count; ++i)
        map += " <tileset firstgid=\"" + QByteArray::number(400 + i) +
               "\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"/>\n";
    map +=
        " <layer name=\"foreground\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
        "</layer>\n <layer name=\"background\" width=\"1\" height=\"1\"><data "
        "encoding=\"csv\">197</data></layer>\n</map>\n";
    return map;
}

const QByteArray& Map(int count) {
    static std::map<int, QByteArray> maps;
    auto& map = maps[count];
    if (map.isEmpty()) map = MapWithTilesets(count);
    return map;
}

// A layer of 1001 x 400 cells of one gid, zlib in base64 as Tiled writes it.
QByteArray ZlibLayer(const char* name, std::uint32_t gid) {
    QByteArray raw;
    for (int i = 0; i < 1001 * 400; ++i)
        for (int shift = 0; shift < 32; shift += 8) raw += static_cast<char>(gid >> shift);
    QByteArray packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(raw.size()))), 0);
    uLongf length = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.truncate(static_cast<qsizetype>(length));
    return " <layer name=\"" + QByteArray(name) +
           "\" width=\"1001\" height=\"400\"><data encoding=\"base64\" "
           "compression=\"zlib\">" +
           packed.toBase64() + "</data></layer>\n";
}

// The level's two layers and `count` empty ones, each 1.6 MB when inflated.
const QByteArray& LayeredMap(int count) {
    static std::map<int, QByteArray> maps;
    auto& map = maps[count];
    if (!map.isEmpty()) return map;
    map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map width=\"1001\" height=\"400\" "
        "tilewidth=\"16\" tileheight=\"16\">\n <properties><property name=\"tile-set\" "
        "value=\"0\"/></properties>\n"
        " <tileset firstgid=\"1\" name=\"f\" tilewidth=\"16\" tileheight=\"16\"><properties>"
        "<property name=\"vorin-tileset\" value=\"foreground\"/></properties></tileset>\n"
        " <tileset firstgid=\"197\" name=\"p\" tilewidth=\"16\" tileheight=\"16\"><properties>"
        "<property name=\"vorin-tileset\" value=\"background\"/></properties></tileset>\n" +
        ZlibLayer("foreground", 4) + ZlibLayer("background", 202) +
        ZlibLayer("sketch", 0).repeated(count) + "</map>\n";
    return map;
}

// Every value in both layers, some through the markers' tileset, in diagonal stripes.
const QByteArray& CsvMap() {
    static const QByteArray map = [] {
        auto level = std::make_unique<Level>();
        level->lastRow = level->lastCol = kMaxIndex;
        for (int r = 0; r <= kMaxIndex; ++r)
            for (int c = 0; c <= kMaxIndex; ++c) {
                level->foreground[r][c] = static_cast<std::uint8_t>((r * 3 + c) % 196);
                level->background[r][c] = static_cast<std::uint8_t>((r + c * 5) % 70);
            }
        const auto written = tmx::WriteTmx(*level, "bench", "Forest", 101,
                                           {"forest.png", "pieces.png", "unknown.png"});
        return QByteArray(reinterpret_cast<const char*>(written->data()),
                          static_cast<qsizetype>(written->size()));
    }();
    return map;
}

std::expected<std::vector<std::uint8_t>, QString> NoTsx(const QString&) {
    return std::unexpected(QStringLiteral("none"));
}

// The reader over the whole map; --only-level reads it with MapExtras::Refuse.
void ReadMap(benchmark::State& state, const QByteArray& map, tmx::MapExtras extras) {
    const std::vector<std::uint8_t> bytes(map.begin(), map.end());
    for (auto _ : state) {
        auto read = tmx::ReadTmx(bytes, NoTsx, extras);
        if (!read) state.SkipWithError(qPrintable(read.error()));
        benchmark::DoNotOptimize(read);
    }
}

// The floor: every token of the same map read once by Qt's XML reader.
void XmlPass(benchmark::State& state, const QByteArray& map) {
    for (auto _ : state) {
        QXmlStreamReader xml(map);
        int tokens = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
}

void BM_ReadCsvMap(benchmark::State& state) {
    ReadMap(state, CsvMap(), tmx::MapExtras::Ignore);
}

void BM_CsvXmlPassFloor(benchmark::State& state) {
    XmlPass(state, CsvMap());
}

void BM_ReadTilesets(benchmark::State& state, int count) {
    ReadMap(state, Map(count), tmx::MapExtras::Ignore);
}

void BM_XmlPassFloor(benchmark::State& state, int count) {
    XmlPass(state, Map(count));
}

void BM_ReadEmptyLayers(benchmark::State& state, int count) {
    ReadMap(state, LayeredMap(count), tmx::MapExtras::Refuse);
}

void BM_LayersXmlPassFloor(benchmark::State& state, int count) {
    XmlPass(state, LayeredMap(count));
}

BENCHMARK(BM_ReadCsvMap)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_CsvXmlPassFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadEmptyLayers, 100, 100)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadEmptyLayers, 400, 400)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LayersXmlPassFloor, 100, 100)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LayersXmlPassFloor, 400, 400)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadTilesets, 10000, 10'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadTilesets, 100000, 100'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_XmlPassFloor, 10000, 10'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_XmlPassFloor, 100000, 100'000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(
        argc, argv,
        [](const vorin::bench::MedianReporter& r) {
            const double csvFloor = r.time("BM_CsvXmlPassFloor");
            const double csvRead = r.time("BM_ReadCsvMap");
            if (csvFloor > 0 && csvRead > 0)
                std::printf("1001 x 1001 CSV map read / floor = %.2f (target at most 1.8)\n",
                            csvRead / csvFloor);
            for (const char* count : {"10000", "100000"}) {
                const double floor = r.time(std::string("BM_XmlPassFloor/") + count);
                const double read = r.time(std::string("BM_ReadTilesets/") + count);
                if (floor > 0 && read > 0)
                    std::printf(
                        "%s tilesets: read / floor = %.2f (target at most 4, the same at "
                        "both sizes)\n",
                        count, read / floor);
            }
            for (const char* count : {"100", "400"}) {
                const double floor = r.time(std::string("BM_LayersXmlPassFloor/") + count);
                const double read = r.time(std::string("BM_ReadEmptyLayers/") + count);
                if (floor > 0 && read > 0)
                    std::printf(
                        "%s empty layers, only the level: read / floor = %.2f (no higher at 400 "
                        "than "
                        "at 100: the layers are scanned, never inflated)\n",
                        count, read / floor);
            }
        },
        true);
}
