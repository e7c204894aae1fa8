// Reading a map with many tilesets, against the floor of one pass of Qt's XML
// reader over the same bytes: the ratio stays the same from 10,000 to 100,000
// tilesets when the reader's work grows with the map, as it must.
#include <benchmark/benchmark.h>

#include <QXmlStreamReader>
#include <cstdio>
#include <map>

#include "BenchSupport.h"
#include "formats/TmxReader.h"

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

std::expected<QByteArray, QString> NoTsx(const QString&) {
    return std::unexpected(QStringLiteral("none"));
}

void BM_ReadTilesets(benchmark::State& state, int count) {
    const QByteArray& map = Map(count);
    for (auto _ : state) {
        auto read = tmx::ReadTmx(map, NoTsx);
        if (!read) state.SkipWithError(qPrintable(read.error()));
        benchmark::DoNotOptimize(read);
    }
}

// The floor: every token of the same map read once by Qt's XML reader.
void BM_XmlPassFloor(benchmark::State& state, int count) {
    const QByteArray& map = Map(count);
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

BENCHMARK_CAPTURE(BM_ReadTilesets, 10000, 10'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadTilesets, 100000, 100'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_XmlPassFloor, 10000, 10'000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_XmlPassFloor, 100000, 100'000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vorin::bench::RunBenchmarks(argc, argv, [](const vorin::bench::MedianReporter& r) {
        for (const char* count : {"10000", "100000"}) {
            const double floor = r.time(std::string("BM_XmlPassFloor/") + count);
            const double read = r.time(std::string("BM_ReadTilesets/") + count);
            if (floor > 0 && read > 0)
                std::printf(
                    "%s tilesets: read / floor = %.2f (target at most 4, the same at "
                    "both sizes)\n",
                    count, read / floor);
        }
    });
}
