// Any bytes given to the map reader either read as a level or are refused with
// a message; a level that reads is written again, with a foreground tileset of any size,
// and reads back the same. A map that reads when extras are refused reads the same when
// they are not. The bytes as a layer's CSV text read alike whole and in pieces, as the
// map's parser may cut a layer's text.
#include <algorithm>
#include <cstdint>

#include "formats/tiled/TmxLayerData.h"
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

std::expected<LayerGids, QString> ReadCsv(const QString& text, int cells, qsizetype piece) {
    auto decoder = LayerDataDecoder::Start(u"csv", u"", {"f", "line 1", cells, 1}, DataUse::Cells);
    if (!decoder) return std::unexpected(decoder.error());
    for (qsizetype at = 0; at < text.size(); at += piece)
        if (auto fed = (*decoder)->feed(QStringView(text).sliced(at).left(piece)); !fed)
            return std::unexpected(fed.error());
    return (*decoder)->finish();
}

// The cell count is the text's, or one short of it, so that it reads whole or has a tile too
// many; the first byte cuts the pieces.
void CheckCsvPieces(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size()));
    const int cells = std::max<int>(1, static_cast<int>(text.count(u',')) + 1 - bytes[0] % 2);
    const auto whole = ReadCsv(text, cells, std::max<qsizetype>(1, text.size()));
    const auto cut = ReadCsv(text, cells, 1 + bytes[0] / 2 % 16);
    Check(whole.has_value() == cut.has_value());
    if (whole)
        Check(whole->gids == cut->gids && whole->anyTile == cut->anyTile);
    else
        Check(whole.error() == cut.error());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckCsvPieces(bytes);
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
