#include "formats/tiled/TmxWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>

namespace vorin::tmx {
namespace {

// XML 1.0 cannot carry these characters, not even as references, and Qt's
// writer drops them silently: the name would come back changed.
std::optional<QString> NonXmlCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                        (c >= 0xE000 && c <= 0xFFFD);
        if (!ok) return QStringLiteral("U+%1").arg(unsigned{c}, 4, 16, QChar(u'0')).toUpper();
    }
    return std::nullopt;
}

void WriteProperty(QXmlStreamWriter& w, const QString& name, const QString& value) {
    w.writeEmptyElement(QStringLiteral("property"));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeAttribute(QStringLiteral("value"), value);
}

void WriteProperty(QXmlStreamWriter& w, const QString& name, int value) {
    w.writeEmptyElement(QStringLiteral("property"));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("int"));
    w.writeAttribute(QStringLiteral("value"), QString::number(value));
}

// Where a layer's tiles lie: values below tiles in its own tileset, the rest among the
// markers.
struct LayerTiles {
    unsigned firstGid;
    int tiles;
    unsigned markerFirstGid;
};

void WriteTileset(QXmlStreamWriter& w, unsigned firstGid, const QString& name, const QString& role,
                  const QString& image, int tiles, int columns) {
    const QString tileSize = QString::number(kTileSize);
    w.writeStartElement(QStringLiteral("tileset"));
    w.writeAttribute(QStringLiteral("firstgid"), QString::number(firstGid));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeAttribute(QStringLiteral("tilewidth"), tileSize);
    w.writeAttribute(QStringLiteral("tileheight"), tileSize);
    w.writeAttribute(QStringLiteral("tilecount"), QString::number(tiles));
    w.writeAttribute(QStringLiteral("columns"), QString::number(columns));
    w.writeStartElement(QStringLiteral("properties"));
    WriteProperty(w, QString::fromLatin1(kTilesetRoleProperty), role);
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("image"));
    w.writeAttribute(QStringLiteral("source"), image);
    w.writeAttribute(QStringLiteral("width"), QString::number(kTileSize * columns));
    w.writeAttribute(QStringLiteral("height"),
                     QString::number(kTileSize * TilesetRows(tiles, columns)));
    w.writeEndElement();
}

// The text of each cell value's gid and the comma after it: at most three digits (the
// highest gid is below 600) and the comma, so that a cell is one four-byte copy.
struct GidTexts {
    std::array<std::array<char, 4>, 256> text;
    std::array<std::uint8_t, 256> size;
};

// A layer with an empty value writes it as gid 0, so that Tiled shows nothing there.
GidTexts MakeGidTexts(LayerTiles tiles, std::optional<std::uint8_t> empty) {
    GidTexts texts{};
    for (int v = 0; v < 256; ++v) {
        const unsigned gid = v == empty        ? 0
                             : v < tiles.tiles ? tiles.firstGid + static_cast<unsigned>(v)
                                               : tiles.markerFirstGid + static_cast<unsigned>(v);
        char* text = texts.text[v].data();
        char* end = std::to_chars(text, text + 3, gid).ptr;
        *end++ = ',';
        texts.size[v] = static_cast<std::uint8_t>(end - text);
    }
    return texts;
}

// A layer's cells with their gids' text, and where their CSV goes raw into the writer's XML:
// at `at`, just after the line end that follows the <data> tag.
struct LayerCsv {
    const Layer* cells;
    GidTexts texts;
    qsizetype at = 0;
};

std::size_t CsvSize(const LayerCsv& layer, int width, int height) {
    std::array<std::size_t, 256> counts{};
    for (int r = 0; r < height; ++r)
        for (const std::uint8_t v : std::span((*layer.cells)[r]).first(width)) ++counts[v];
    // A line end a row, and a comma after each cell but the last.
    std::size_t size = static_cast<std::size_t>(height) - 1;
    for (int v = 0; v < 256; ++v) size += counts[v] * layer.texts.size[v];
    return size;
}

// CSV as Tiled writes it: a line per row, commas between all cells. Each cell's four bytes
// are stored whole and the next cell's overwrite what is past its text, so `out` needs room
// for three bytes past the layer's.
char* PutCsv(char* out, const LayerCsv& layer, int width, int height) {
    for (int r = 0; r < height; ++r) {
        for (const std::uint8_t v : std::span((*layer.cells)[r]).first(width)) {
            std::memcpy(out, layer.texts.text[v].data(), 4);
            out += layer.texts.size[v];
        }
        *out++ = '\n';
    }
    out[-2] = '\n';  // the last cell has no comma after it
    return out - 1;
}

// The map's XML with each layer's CSV put in at its place, in one buffer of the map's size.
std::vector<std::uint8_t> Spliced(const QByteArray& xml, std::span<const LayerCsv> layers,
                                  int width, int height) {
    std::size_t size = static_cast<std::size_t>(xml.size());
    for (const LayerCsv& layer : layers) size += CsvSize(layer, width, height);
    std::vector<std::uint8_t> map(size + 3);  // the last cell's store
    char* out = reinterpret_cast<char*>(map.data());
    qsizetype from = 0;
    for (const LayerCsv& layer : layers) {
        out = std::copy(xml.begin() + from, xml.begin() + layer.at, out);
        out = PutCsv(out, layer, width, height);
        from = layer.at;
    }
    std::copy(xml.begin() + from, xml.end(), out);
    map.resize(size);
    return map;
}

// The layer's XML up to its data's text, which comes raw; gives where that text goes.
qsizetype WriteLayer(QXmlStreamWriter& w, int id, const QString& name, int width, int height) {
    w.writeStartElement(QStringLiteral("layer"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeAttribute(QStringLiteral("width"), QString::number(width));
    w.writeAttribute(QStringLiteral("height"), QString::number(height));
    w.writeStartElement(QStringLiteral("data"));
    w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    w.writeCharacters(QStringLiteral("\n"));
    const qsizetype at = static_cast<qsizetype>(w.device()->pos());
    w.writeEndElement();
    w.writeEndElement();
    return at;
}

// Whether a cell of the level holds a value of tiles or more (the empty value aside).
bool AnyValueFrom(const Level& level, const Layer& cells, int tiles,
                  std::optional<std::uint8_t> empty) {
    const int lastRow = std::min<int>(level.lastRow, kMaxIndex);
    const int lastCol = std::min<int>(level.lastCol, kMaxIndex);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c)
            if (cells[r][c] >= tiles && cells[r][c] != empty) return true;
    return false;
}

std::optional<QString> FirstValueTooHigh(const Layer& cells, QStringView layer, int width,
                                         int height) {
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (cells[r][c] > kMaxValue)
                return QStringLiteral("%1: value %2 is above %3, the highest a map tile holds")
                    .arg(CellPlace(layer, static_cast<std::size_t>(r) * width + c, width))
                    .arg(cells[r][c])
                    .arg(kMaxValue);
    return std::nullopt;
}

// The map's start tag, with the attributes Tiled writes.
void WriteMapStart(QXmlStreamWriter& w, int width, int height) {
    w.writeStartElement(QStringLiteral("map"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.8"));
    w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    w.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    w.writeAttribute(QStringLiteral("width"), QString::number(width));
    w.writeAttribute(QStringLiteral("height"), QString::number(height));
    w.writeAttribute(QStringLiteral("tilewidth"), QString::number(kTileSize));
    w.writeAttribute(QStringLiteral("tileheight"), QString::number(kTileSize));
    w.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("3"));
    w.writeAttribute(QStringLiteral("nextobjectid"), QStringLiteral("1"));
}

// The level's properties, in name order as Tiled sorts them, so a map Tiled saves again
// differs little.
void WriteLevelProperties(QXmlStreamWriter& w, const Level& level, const QString& levelName) {
    w.writeStartElement(QStringLiteral("properties"));
    WriteProperty(w, QString::fromLatin1(kHeaderByte1Property), level.headerBytes[0]);
    WriteProperty(w, QString::fromLatin1(kHeaderByte2Property), level.headerBytes[1]);
    WriteProperty(w, QString::fromLatin1(kHeaderByte3Property), level.headerBytes[2]);
    WriteProperty(w, QString::fromLatin1(kHeaderWord1Property), level.headerWords[0]);
    WriteProperty(w, QString::fromLatin1(kHeaderWord2Property), level.headerWords[1]);
    WriteProperty(w, QString::fromLatin1(kLevelNameProperty), levelName);
    WriteProperty(w, QString::fromLatin1(kTileSetProperty), level.tileSet);
    w.writeEndElement();
}

}  // namespace

std::expected<void, QString> CheckTmxLevel(const Level& level, const QString& levelName,
                                           const QString& tileSetName,
                                           const TilesetImages& images) {
    if (level.lastRow < 0 || level.lastRow > kMaxIndex || level.lastCol < 0 ||
        level.lastCol > kMaxIndex)
        return Fail(QStringLiteral("the level's last row %1 and column %2 are not both in 0..%3")
                        .arg(level.lastRow)
                        .arg(level.lastCol)
                        .arg(kMaxIndex));
    if (level.tileSet > kMaxTileSet)
        return Fail(
            QStringLiteral("tile set %1 is outside 0..%2").arg(level.tileSet).arg(kMaxTileSet));
    const std::pair<const char*, const QString*> texts[] = {
        {"level name", &levelName},
        {"tile set name", &tileSetName},
        {"foreground image name", &images.foreground},
        {"background image name", &images.background},
        {"marker image name", &images.markers}};
    for (const auto& [what, text] : texts)
        if (const auto bad = NonXmlCharacter(*text))
            return Fail(QStringLiteral("the %1 %2 holds the character %3, which a map cannot hold")
                            .arg(QLatin1String(what), Quoted(*text), *bad));
    const int width = level.lastCol + 1;
    const int height = level.lastRow + 1;
    for (const auto& [cells, name] : {std::pair{&level.foreground, kForegroundLayer},
                                      std::pair{&level.background, kBackgroundLayer}})
        if (const auto bad = FirstValueTooHigh(*cells, QString::fromLatin1(name), width, height))
            return Fail(*bad);
    return {};
}

bool NeedsMarkerTileset(const Level& level, int foregroundTiles) {
    return AnyValueFrom(level, level.foreground, foregroundTiles, std::nullopt) ||
           AnyValueFrom(level, level.background, kPieceTiles, kEmptyBackground);
}

std::expected<std::vector<std::uint8_t>, QString> WriteTmx(const Level& level,
                                                           const QString& levelName,
                                                           const QString& tileSetName,
                                                           int foregroundTiles,
                                                           const TilesetImages& images) {
    if (auto checked = CheckTmxLevel(level, levelName, tileSetName, images); !checked)
        return std::unexpected(checked.error());
    if (foregroundTiles < 1 || foregroundTiles > kValueCount)
        return Fail(QStringLiteral("a foreground tileset of %1 tiles is outside 1..%2")
                        .arg(foregroundTiles)
                        .arg(kValueCount));
    const int width = level.lastCol + 1;
    const int height = level.lastRow + 1;
    const unsigned backgroundFirstGid =
        kForegroundFirstGid + static_cast<unsigned>(foregroundTiles);
    const unsigned markerFirstGid = backgroundFirstGid + kPieceTiles;
    const bool markers = NeedsMarkerTileset(level, foregroundTiles);

    QByteArray xml;
    QBuffer device(&xml);
    device.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);  // Tiled's layout
    w.writeStartDocument();
    WriteMapStart(w, width, height);
    WriteLevelProperties(w, level, levelName);

    WriteTileset(w, kForegroundFirstGid, tileSetName, QString::fromLatin1(kForegroundLayer),
                 images.foreground, foregroundTiles, kForegroundColumns);
    WriteTileset(w, backgroundFirstGid, QString::fromLatin1(kPiecesTilesetName),
                 QString::fromLatin1(kBackgroundLayer), images.background, kPieceTiles,
                 kPiecesColumns);
    if (markers)
        WriteTileset(w, markerFirstGid, QString::fromLatin1(kMarkerTilesetName),
                     QString::fromLatin1(kMarkerRole), images.markers, kMarkerTiles,
                     kMarkerColumns);
    // The pieces lie over the tiles, as the editor draws them. Foreground 0 is the blank
    // tile, white in the editor, so it keeps its tile; background code 0 is no piece at all.
    LayerCsv layers[] = {
        {&level.foreground,
         MakeGidTexts({kForegroundFirstGid, foregroundTiles, markerFirstGid}, std::nullopt)},
        {&level.background,
         MakeGidTexts({backgroundFirstGid, kPieceTiles, markerFirstGid}, kEmptyBackground)}};
    layers[0].at = WriteLayer(w, 1, QString::fromLatin1(kForegroundLayer), width, height);
    layers[1].at = WriteLayer(w, 2, QString::fromLatin1(kBackgroundLayer), width, height);
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) return Fail(QStringLiteral("the map could not be written"));
    return Spliced(xml, layers, width, height);
}

}  // namespace vorin::tmx
