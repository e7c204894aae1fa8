// Any bytes given to the map reader either read as a level or are refused with
// a message; a level that reads is written again, with a foreground tileset of any size,
// and reads back the same. A map that reads when extras are refused reads the same when
// they are not.
#include <cstdint>

#include "formats/tiled/TmxReader.h"
#include "formats/tiled/TmxWriter.h"

namespace {

using namespace vorin;
using namespace vorin::tmx;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::expected<std::vector<std::uint8_t>, QString> NoTsx(const QString&) {
    return std::unexpected(QStringLiteral("external tilesets are not read here"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto read = ReadTmx(bytes, NoTsx);
    if (!read) {
        Check(!read.error().isEmpty());
        return 0;
    }
    const Level& level = read->level;
    Check(level.lastRow >= 0 && level.lastRow <= kMaxIndex);
    Check(level.lastCol >= 0 && level.lastCol <= kMaxIndex);
    Check(level.tileSet < kTileSetSlots);
    if (auto strict = ReadTmx(bytes, NoTsx, MapExtras::Refuse))
        Check(strict->level == level && strict->name == read->name);
    else
        Check(!strict.error().isEmpty());

    // Of every size the graphics may give the foreground tileset, so that values go through
    // the markers' tileset too; the level's own bytes choose one.
    const int foregroundTiles = 1 + level.headerBytes[0] % kValueCount;
    auto written = WriteTmx(level, read->name, QStringLiteral("Forest"), foregroundTiles,
                            {QStringLiteral("forest.png"), QStringLiteral("pieces.png"),
                             QStringLiteral("unknown.png")});
    Check(written.has_value());
    // What the writer makes holds no extras.
    auto again = ReadTmx(*written, NoTsx, MapExtras::Refuse);
    Check(again.has_value());
    Check(again->level == level);
    Check(again->name == read->name);
    return 0;
}
