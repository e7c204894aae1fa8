#include "formats/tiled/TmxReader.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "formats/tiled/TmxLayerData.h"
#include "formats/tiled/TmxMarkup.h"
#include "formats/tiled/TmxTilesets.h"
#include "formats/tiled/TmxXml.h"
#include "system/DisplayText.h"

namespace vorin::tmx {
namespace {

// Tiled keeps a cell's flips and rotation in the top four bits of its gid.
constexpr std::uint32_t kFlipBits = 0xF0000000u;
constexpr std::uint32_t kMaxFirstGid = ~kFlipBits;

struct TileLayer {
    bool found = false;
    qint64 line = 0;
    std::vector<std::uint32_t> gids;  // row by row, width * height of them
};

// The properties the level takes, with the limits of their numbers.
struct LevelField {
    const char* name;
    qint64 min;
    qint64 max;
    bool required;
};
constexpr LevelField kLevelFields[] = {
    {kTileSetProperty, 0, kMaxTileSet, true},
    {kHeaderWord1Property, INT16_MIN, INT16_MAX, false},
    {kHeaderWord2Property, INT16_MIN, INT16_MAX, false},
    {kHeaderByte1Property, 0, UINT8_MAX, false},
    {kHeaderByte2Property, 0, UINT8_MAX, false},
    {kHeaderByte3Property, 0, UINT8_MAX, false},
};

// The gids a layer's cells may hold: its own tileset's and the markers', each up to the
// next firstgid.
struct GidRanges {
    const Tileset& own;
    std::uint64_t ownEnd;
    const Tileset* markers;
    std::uint64_t markersEnd;
};

// Every error of the map, its XML's and ours, is raised through its parser and read once,
// when the map is read whole. Once there is one, the parser reads no further and every loop
// over it ends; the first error raised is the one told.
class MapReader {
  public:
    MapReader(std::span<const std::uint8_t> bytes, const TilesetSourceReader& readTsx,
              const TilesetIdentifier& identify, MapExtras extras)
        : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size()))),
          device_(&bytes_),
          tilesetFiles_(readTsx, identify),
          extras_(extras) {
        // Read through a device, the parser decodes the map a buffer at a time; given the
        // bytes whole, it would first decode all of them into UTF-16, twice their size.
        device_.open(QIODevice::ReadOnly);
        xml_.setDevice(&device_);
        ReadWithoutNamespaces(xml_);
    }

    std::expected<MapLevel, QString> read();

  private:
    void readMapAttributes();
    void readMapElements();
    void readTileset();
    void readLayer();
    void readLayerData(TileLayer& layer, const QString& name);
    void refuseTiles(const QString& layer);
    void refuseContent(QStringView what, QStringView held);
    LayerGids readData(QStringView layer, DataUse use);
    LayerGids readTileElements(QStringView layer, DataUse use);
    void streamDataText(QStringView layer, LayerDataDecoder& decoder);
    void checkPropertyLengths();
    void readLevelProperties(MapLevel& map);
    void placeLayers(MapLevel& map);
    std::uint64_t endOf(const Tileset& tileset) const;
    void placeCells(QStringView layerName, const TileLayer& layer, const Tileset& own,
                    const Tileset* markers, Layer& cells, std::uint8_t empty);
    std::optional<std::uint32_t> valueOf(QStringView layerName, std::size_t index,
                                         std::uint32_t gid, const GidRanges& ranges);
    void refuseForeignGid(QStringView layerName, std::size_t index, std::uint32_t gid);

    std::size_t cellCount() const { return static_cast<std::size_t>(width_) * height_; }
    // One gid of a layer's data as text; the error names the cell.
    std::uint32_t parseGid(QStringView text, QStringView layer, std::size_t index);

    QByteArray bytes_;
    QBuffer device_;
    QXmlStreamReader xml_;
    TilesetFiles tilesetFiles_;
    MapExtras extras_;
    int width_ = 0;
    int height_ = 0;
    std::map<QString, Property> properties_;
    std::vector<Tileset> tilesets_;
    TileLayer foreground_;
    TileLayer background_;
};

std::expected<MapLevel, QString> MapReader::read() {
    if (auto text = CheckText(bytes_); !text) return std::unexpected(text.error());
    OpenDocument(xml_, u"map");
    readMapAttributes();
    readMapElements();
    CloseDocument(xml_);
    MapLevel map;
    readLevelProperties(map);
    placeLayers(map);
    if (xml_.hasError()) return Fail(ErrorText(xml_));
    return map;
}

void MapReader::readMapAttributes() {
    const QStringView infinite = xml_.attributes().value(QLatin1String("infinite"));
    if (!infinite.isEmpty() && infinite != u"0")
        return Raise(
            xml_, Line(xml_) + QStringLiteral(": the map is infinite; a level has a fixed size"));
    width_ = static_cast<int>(NumberAttribute(xml_, QLatin1String("width"), 1, kLayerDim));
    height_ = static_cast<int>(NumberAttribute(xml_, QLatin1String("height"), 1, kLayerDim));
    for (const QLatin1String side : {QLatin1String("tilewidth"), QLatin1String("tileheight")})
        NumberAttribute(xml_, side, kTileSize, kTileSize);
}

// Layers may sit in groups; properties and tilesets count only on the map itself.
void MapReader::readMapElements() {
    std::vector<QString> levelProperties{QString::fromLatin1(kLevelNameProperty)};
    for (const LevelField& field : kLevelFields)
        levelProperties.push_back(QString::fromLatin1(field.name));
    int groupDepth = 0;
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (groupDepth == 0) break;
            --groupDepth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml_.name();
        if (name == u"layer")
            readLayer();
        else if (name == u"group")
            ++groupDepth;
        else if (name == u"objectgroup" && extras_ == MapExtras::Refuse)
            refuseContent(u"object layer", u"object");
        else if (name == u"imagelayer" && extras_ == MapExtras::Refuse)
            refuseContent(u"image layer", u"image");
        else if (name == u"properties" && groupDepth == 0)
            ReadProperties(xml_, levelProperties, properties_);
        else if (name == u"tileset" && groupDepth == 0)
            readTileset();
        else
            xml_.skipCurrentElement();
    }
}

void MapReader::readTileset() {
    Tileset tileset;
    tileset.firstGid =
        static_cast<unsigned>(NumberAttribute(xml_, QLatin1String("firstgid"), 1, kMaxFirstGid));
    // A map refused already reads no tileset file.
    if (xml_.hasError()) return;
    const QString line = Line(xml_);
    const QXmlStreamAttributes attributes = xml_.attributes();
    if (!attributes.hasAttribute(QLatin1String("source"))) {
        tileset.place = QStringLiteral("%1: tileset %2")
                            .arg(line, Quoted(attributes.value(QLatin1String("name"))));
        ReadTilesetBody(xml_, tileset);
        tilesets_.push_back(std::move(tileset));
        return;
    }
    const QStringView sourceText = attributes.value(QLatin1String("source"));
    const QString source = Kept(sourceText);
    tileset.place = QStringLiteral("%1: tileset %2").arg(line, Quoted(source));
    if (sourceText.size() > kMaxKeptText)
        return Raise(xml_, QStringLiteral("%1: its source holds %2 characters, more than any file "
                                          "name")
                               .arg(tileset.place)
                               .arg(sourceText.size()));
    xml_.skipCurrentElement();
    if (xml_.hasError()) return;
    if (auto read = tilesetFiles_.read(source, tileset); !read) return Raise(xml_, read.error());
    tilesets_.push_back(std::move(tileset));
}

void MapReader::readLayer() {
    const QString name = Kept(xml_.attributes().value(QLatin1String("name")));
    TileLayer* layer = name == QLatin1String(kForegroundLayer)   ? &foreground_
                       : name == QLatin1String(kBackgroundLayer) ? &background_
                                                                 : nullptr;
    if (!layer) {
        if (extras_ == MapExtras::Refuse) return refuseTiles(name);
        return xml_.skipCurrentElement();
    }
    if (layer->found)
        return Raise(xml_, QStringLiteral("%1: a second layer named \"%2\"").arg(Line(xml_), name));
    layer->found = true;
    layer->line = xml_.lineNumber();
    // Tiled writes the map's size on each layer; a layer of another size is not ours to guess at.
    NumberAttribute(xml_, QLatin1String("width"), width_, width_, width_);
    NumberAttribute(xml_, QLatin1String("height"), height_, height_, height_);
    readLayerData(*layer, name);
}

// The one <data> of a layer the level keeps.
void MapReader::readLayerData(TileLayer& layer, const QString& name) {
    bool hasData = false;
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"data") {
            xml_.skipCurrentElement();
            continue;
        }
        if (hasData)
            return Raise(
                xml_, QStringLiteral("%1: layer \"%2\" has a second <data>").arg(Line(xml_), name));
        layer.gids = std::move(readData(name, DataUse::Cells).gids);
        hasData = true;
    }
    if (!hasData)
        Raise(xml_,
              QStringLiteral("line %1: layer \"%2\" has no <data>").arg(layer.line).arg(name));
}

// A tile layer of the designer's own: the level file keeps two layers only.
void MapReader::refuseTiles(const QString& layer) {
    const qint64 line = xml_.lineNumber();
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"data") {
            xml_.skipCurrentElement();
            continue;
        }
        // Only whether it holds a tile: its data are read without being kept, and compressed
        // data without being inflated, so thousands of empty layers cost what their bytes do.
        if (readData(layer, DataUse::AnyTile).anyTile)
            Raise(xml_, QStringLiteral("line %1: layer %2 holds tiles; a level keeps only the "
                                       "layers \"%3\" and \"%4\"")
                            .arg(line)
                            .arg(Quoted(layer), QLatin1String(kForegroundLayer),
                                 QLatin1String(kBackgroundLayer)));
    }
}

// An object or image layer: refused when it holds what the level file would lose.
void MapReader::refuseContent(QStringView what, QStringView held) {
    const qint64 line = xml_.lineNumber();
    const QString layer = Kept(xml_.attributes().value(QLatin1String("name")));
    while (xml_.readNextStartElement()) {
        const bool holds =
            xml_.name() == held &&
            (held != u"image" || !xml_.attributes().value(QLatin1String("source")).isEmpty());
        if (holds)
            return Raise(xml_,
                         QStringLiteral("line %1: %2 %3 holds %4s; a level file cannot keep them")
                             .arg(line)
                             .arg(what, Quoted(layer), held));
        xml_.skipCurrentElement();
    }
}

LayerGids MapReader::readData(QStringView layer, DataUse use) {
    const QXmlStreamAttributes attributes = xml_.attributes();
    const QString encoding = attributes.value(QLatin1String("encoding")).toString();
    const QString compression = attributes.value(QLatin1String("compression")).toString();
    if (encoding.isEmpty()) return readTileElements(layer, use);
    auto decoder = LayerDataDecoder::Start(encoding, compression,
                                           {layer.toString(), Line(xml_), width_, height_}, use);
    if (!decoder) {
        Raise(xml_, decoder.error());
        return {};
    }
    streamDataText(layer, **decoder);
    auto gids = (*decoder)->finish();
    if (!gids) Raise(xml_, gids.error());
    return gids ? std::move(*gids) : LayerGids{};
}

// The oldest layout: one <tile gid="..."/> per cell, no gid for an empty one.
LayerGids MapReader::readTileElements(QStringView layer, DataUse use) {
    LayerGids read;
    if (use == DataUse::Cells) read.gids.reserve(cellCount());
    std::size_t count = 0;
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"chunk") {
            Raise(xml_, Line(xml_) + QStringLiteral(": a <chunk> belongs to an infinite map"));
            return {};
        }
        if (xml_.name() != u"tile") {
            xml_.skipCurrentElement();
            continue;
        }
        if (count == cellCount()) {
            Raise(xml_, Line(xml_) + QStringLiteral(": ") + TooManyTiles(layer, width_, height_));
            return {};
        }
        const QStringView text = xml_.attributes().value(QLatin1String("gid"));
        const std::uint32_t gid = text.isEmpty() ? 0 : parseGid(text, layer, count);
        if (use == DataUse::Cells) read.gids.push_back(gid);
        read.anyTile |= gid != 0;
        ++count;
        xml_.skipCurrentElement();
    }
    if (count != cellCount()) Raise(xml_, TileCountMismatch(layer, count, width_, height_));
    return read;
}

std::uint32_t MapReader::parseGid(QStringView text, QStringView layer, std::size_t index) {
    const std::optional<qint64> gid = ParseDecimal(text);
    if (!gid || *gid < 0 || *gid > UINT32_MAX) {
        Raise(xml_, QStringLiteral("%1: %2 is not a tile number")
                        .arg(CellPlace(layer, index, width_), Quoted(text)));
        return 0;
    }
    return static_cast<std::uint32_t>(*gid);
}

// The text of a <data> element, handed to the decoder as the parser reads it, so that no
// copy of it is made; an element inside it is named, not taken for malformed XML.
void MapReader::streamDataText(QStringView layer, LayerDataDecoder& decoder) {
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            if (auto fed = decoder.feed(xml_.text()); !fed) return Raise(xml_, fed.error());
        } else if (token == QXmlStreamReader::EndElement) {
            return;
        } else if (token == QXmlStreamReader::StartElement) {
            if (xml_.name() == u"chunk")
                return Raise(xml_,
                             Line(xml_) + QStringLiteral(": a <chunk> belongs to an infinite map"));
            return Raise(xml_, QStringLiteral("%1: layer \"%2\": an element <%3> inside its data")
                                   .arg(Line(xml_), layer, xml_.name()));
        }
    }
    // The document ended inside the data: the parser has said why.
    Raise(xml_, ErrorText(xml_));
}

// A number is read whole or not at all; of the name, a level file keeps 8 characters, and
// the rest is cut in any case.
void MapReader::checkPropertyLengths() {
    for (const auto& [name, property] : properties_)
        if (property.length > kMaxKeptText && name != QLatin1String(kLevelNameProperty))
            return Raise(xml_, QStringLiteral("line %1: property %2 holds %3 characters, more "
                                              "than the %4 read of a property")
                                   .arg(property.line)
                                   .arg(name)
                                   .arg(property.length)
                                   .arg(kMaxKeptText));
}

void MapReader::readLevelProperties(MapLevel& map) {
    checkPropertyLengths();
    qint64 values[std::size(kLevelFields)] = {};
    for (std::size_t i = 0; i < std::size(kLevelFields) && !xml_.hasError(); ++i) {
        const LevelField& field = kLevelFields[i];
        const auto found = properties_.find(QString::fromLatin1(field.name));
        if (found == properties_.end()) {
            if (field.required)
                Raise(xml_, QStringLiteral("the map has no property %1 (the tile set, %2..%3)")
                                .arg(QLatin1String(field.name))
                                .arg(field.min)
                                .arg(field.max));
            continue;
        }
        const std::optional<qint64> value = ParseDecimal(found->second.value);
        if (!value || *value < field.min || *value > field.max)
            Raise(xml_, QStringLiteral("line %1: property %2 is %3, not a whole number in %4..%5")
                            .arg(found->second.line)
                            .arg(QLatin1String(field.name), Quoted(found->second.value))
                            .arg(field.min)
                            .arg(field.max));
        else
            values[i] = *value;
    }
    Level& level = map.level;
    level.tileSet = static_cast<std::uint8_t>(values[0]);
    level.headerWords = {static_cast<std::int16_t>(values[1]),
                         static_cast<std::int16_t>(values[2])};
    level.headerBytes = {static_cast<std::uint8_t>(values[3]), static_cast<std::uint8_t>(values[4]),
                         static_cast<std::uint8_t>(values[5])};
    if (const auto name = properties_.find(QString::fromLatin1(kLevelNameProperty));
        name != properties_.end())
        map.name = name->second.value;
}

// The cells of both layers from their gids, with the tilesets their roles name.
void MapReader::placeLayers(MapLevel& map) {
    const auto own = ResolveTilesetRoles(tilesets_);
    if (!own) return Raise(xml_, own.error());
    const QString roles[2] = {QString::fromLatin1(kForegroundLayer),
                              QString::fromLatin1(kBackgroundLayer)};
    const TileLayer* layers[2] = {&foreground_, &background_};
    for (int k = 0; k < 2; ++k)
        if (!layers[k]->found)
            return Raise(xml_,
                         QStringLiteral("the map has no tile layer named \"%1\"").arg(roles[k]));
    placeCells(roles[0], foreground_, *own->foreground, own->markers, map.level.foreground,
               kEmptyForeground);
    placeCells(roles[1], background_, *own->background, own->markers, map.level.background,
               kEmptyBackground);
    map.level.lastRow = static_cast<std::int16_t>(height_ - 1);
    map.level.lastCol = static_cast<std::int16_t>(width_ - 1);
}

// The first gid past a tileset: the next firstgid of the map, as Tiled counts them.
std::uint64_t MapReader::endOf(const Tileset& tileset) const {
    std::uint64_t end = std::uint64_t{UINT32_MAX} + 1;
    for (const Tileset& t : tilesets_)
        if (t.firstGid > tileset.firstGid) end = std::min<std::uint64_t>(end, t.firstGid);
    return end;
}

void MapReader::placeCells(QStringView layerName, const TileLayer& layer, const Tileset& own,
                           const Tileset* markers, Layer& cells, std::uint8_t empty) {
    const GidRanges ranges{own, endOf(own), markers, markers ? endOf(*markers) : 0};
    for (std::size_t i = 0; i < layer.gids.size() && !xml_.hasError(); ++i) {
        const std::uint32_t gid = layer.gids[i];
        const auto value =
            gid == 0 ? std::optional<std::uint32_t>(empty) : valueOf(layerName, i, gid, ranges);
        if (value) cells[i / width_][i % width_] = static_cast<std::uint8_t>(*value);
    }
}

// Tiled's rule: a gid belongs to the tileset with the greatest firstgid not above it. Tile v
// of the layer's own tileset and of the markers' stands for value v; nothing once it raised
// why a cell holds no value.
std::optional<std::uint32_t> MapReader::valueOf(QStringView layerName, std::size_t index,
                                                std::uint32_t gid, const GidRanges& ranges) {
    if (gid & kFlipBits) {
        Raise(xml_, QStringLiteral("%1: the tile is flipped or rotated (gid %2)")
                        .arg(CellPlace(layerName, index, width_))
                        .arg(gid));
        return std::nullopt;
    }
    const Tileset* tileset = &ranges.own;
    if (ranges.markers && gid >= ranges.markers->firstGid && gid < ranges.markersEnd) {
        tileset = ranges.markers;
    } else if (gid < ranges.own.firstGid || gid >= ranges.ownEnd) {
        refuseForeignGid(layerName, index, gid);
        return std::nullopt;
    }
    const std::uint32_t value = gid - tileset->firstGid;
    if (value > kMaxValue) {
        Raise(xml_, QStringLiteral("%1: tile %2 of tileset %3 is above %4, the highest value a "
                                   "level holds")
                        .arg(CellPlace(layerName, index, width_))
                        .arg(value)
                        .arg(Quoted(tileset->name))
                        .arg(kMaxValue));
        return std::nullopt;
    }
    return value;
}

// A gid of no tileset, or of one that is not the layer's own.
void MapReader::refuseForeignGid(QStringView layerName, std::size_t index, std::uint32_t gid) {
    const Tileset* owner = nullptr;
    for (const Tileset& t : tilesets_)
        if (t.firstGid <= gid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
    const QString place = CellPlace(layerName, index, width_);
    if (!owner)
        Raise(xml_, QStringLiteral("%1: gid %2 belongs to no tileset").arg(place).arg(gid));
    else if (!owner->role.isEmpty())
        Raise(xml_, QStringLiteral("%1: a tile of the %2 tileset %3 in the %4 layer")
                        .arg(place, owner->role, Quoted(owner->name), layerName));
    else
        Raise(xml_, QStringLiteral("%1: a tile of tileset %2, which is not one of the level's two")
                        .arg(place, Quoted(owner->name)));
}

}  // namespace

std::expected<MapLevel, QString> ReadTmx(std::span<const std::uint8_t> bytes,
                                         const TilesetSourceReader& readTsx,
                                         const TilesetIdentifier& identify, MapExtras extras) {
    MapReader reader(bytes, readTsx, identify, extras);
    return reader.read();
}

}  // namespace vorin::tmx
