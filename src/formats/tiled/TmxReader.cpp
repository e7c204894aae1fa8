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
#include "system/DisplayText.h"

namespace vorin::tmx {
namespace {

// Tiled keeps a cell's flips and rotation in the top four bits of its gid.
constexpr std::uint32_t kFlipBits = 0xF0000000u;
constexpr std::uint32_t kMaxFirstGid = ~kFlipBits;

// Qt counts columns from 0; editors, like lines, from 1. Qt's text ends with a full stop, and
// the message it goes into has its own.
QString XmlError(const QXmlStreamReader& xml) {
    QString reason = xml.errorString();
    while (reason.endsWith(u'.')) reason.chop(1);
    return QStringLiteral("malformed XML at line %1, column %2: %3")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber() + 1)
        .arg(reason);
}

// Tiled writes UTF-8. Text in another encoding can read into characters that neither a level
// nor a map can hold again, so it is refused before the parser decodes a byte of it.
std::expected<void, QString> CheckUtf8(QByteArrayView bytes) {
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return Fail(QStringLiteral("the file is UTF-16 text, not UTF-8 as Tiled writes it"));
    if (bytes.contains('\0'))
        return Fail(
            QStringLiteral("byte %1 is 0, which XML text never holds").arg(bytes.indexOf('\0')));
    if (!QByteArray::fromRawData(bytes.data(), bytes.size()).isValidUtf8())
        return Fail(QStringLiteral("the file is not UTF-8 text, as Tiled writes it"));
    return {};
}

QString Line(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1").arg(xml.lineNumber());
}

// Tiled writes at most about twenty attributes on an element. Qt's parser compares each
// attribute of an element with every one before it, and each attribute-list declaration of
// a DTD with those before it: a tag of a million attributes (a 10 MB map) would keep it
// busy for half an hour. So a tag of more attributes, and a DOCTYPE that declares anything
// (Tiled writes none; entity declarations are how XML bombs get in), are refused before
// the parser reads a byte.
constexpr int kMaxAttributes = 64;

qsizetype LineAt(QByteArrayView bytes, qsizetype offset) {
    return 1 + std::count(bytes.begin(), bytes.begin() + offset, '\n');
}

// The markup the way XML ends it, in one pass over the bytes: comments, CDATA sections and
// processing instructions at their first closing mark, tags and declarations at their
// first '>' outside quotes. Where the bytes are not well formed, the parser stops before
// anything this pass could miss.
std::expected<void, QString> CheckMarkup(QByteArrayView bytes) {
    auto find = [&bytes](qsizetype from, QByteArrayView what) {
        return from > bytes.size() ? qsizetype{-1} : bytes.indexOf(what, from);
    };
    qsizetype i = 0;
    while ((i = find(i, "<")) >= 0) {
        const qsizetype start = i++;
        const QByteArrayView rest = bytes.sliced(i);
        qsizetype close = -1;
        if (rest.startsWith("!--")) {
            close = find(i + 3, "-->");
        } else if (rest.startsWith("![CDATA[")) {
            close = find(i + 8, "]]>");
        } else if (rest.startsWith("?")) {
            close = find(i + 1, "?>");
        } else {
            const bool declaration = rest.startsWith("!");
            int attributes = 0;
            char quote = 0;
            for (; i < bytes.size() && (quote || bytes[i] != '>'); ++i) {
                const char c = bytes[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (declaration && c == '[') {
                    return Fail(QStringLiteral("line %1: the DOCTYPE declares something; entity "
                                               "declarations are not accepted, and Tiled "
                                               "writes no others")
                                    .arg(LineAt(bytes, start)));
                } else if (c == '=' && ++attributes > kMaxAttributes) {
                    return Fail(QStringLiteral("line %1: a tag with more than %2 attributes")
                                    .arg(LineAt(bytes, start))
                                    .arg(kMaxAttributes));
                }
            }
            continue;
        }
        if (close < 0) break;
        i = close;
    }
    return {};
}

// Namespaces are not looked up: Tiled writes none, and the parser looks a prefix up through
// every declaration in scope, so that thousands of nested scopes would cost it seconds.
void ReadWithoutNamespaces(QXmlStreamReader& xml) {
    xml.setNamespaceProcessing(false);
}

// Moves to the root element and checks its name and the declared encoding. A DTD
// reaches the parser without declarations: CheckMarkup refuses every other.
std::expected<void, QString> OpenDocument(QXmlStreamReader& xml, QStringView root) {
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument && !xml.documentEncoding().isEmpty() &&
            xml.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            return Fail(QStringLiteral("%1: the encoding %2 is not accepted, only UTF-8")
                            .arg(Line(xml), Quoted(xml.documentEncoding())));
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != root)
                return Fail(QStringLiteral("%1: the root element is <%2>, not <%3>")
                                .arg(Line(xml), xml.name(), root));
            return {};
        }
    }
    if (xml.hasError()) return Fail(XmlError(xml));
    return Fail(QStringLiteral("no <%1> element").arg(root));
}

// Reads past the root element, so that malformed XML after it is refused too.
std::expected<void, QString> CloseDocument(QXmlStreamReader& xml) {
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) return Fail(XmlError(xml));
    return {};
}

// A whole decimal number, as Tiled writes numbers.
std::optional<qint64> ParseNumber(QStringView text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// The named attribute of the current element as a number in min..max, or the
// fallback when it is absent (no fallback: it is required).
std::expected<qint64, QString> NumberAttribute(const QXmlStreamReader& xml, QLatin1String name,
                                               qint64 min, qint64 max,
                                               std::optional<qint64> fallback = std::nullopt) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (!attributes.hasAttribute(name)) {
        if (fallback) return *fallback;
        return Fail(
            QStringLiteral("%1: <%2> has no %3 attribute").arg(Line(xml), xml.name(), name));
    }
    const QStringView text = attributes.value(name);
    const std::optional<qint64> value = ParseNumber(text);
    if (!value)
        return Fail(QStringLiteral("%1: <%2> %3 %4 is not a whole number")
                        .arg(Line(xml), xml.name(), name, Quoted(text)));
    if (min == max && *value != min)
        return Fail(QStringLiteral("%1: <%2> %3 is %4, not %5")
                        .arg(Line(xml), xml.name(), name)
                        .arg(*value)
                        .arg(min));
    if (*value < min || *value > max)
        return Fail(QStringLiteral("%1: <%2> %3 %4 is outside %5..%6")
                        .arg(Line(xml), xml.name(), name)
                        .arg(*value)
                        .arg(min)
                        .arg(max));
    return *value;
}

// Names and values the reader keeps are cut after this many characters: Tiled's hold a few
// dozen, and each copy of a name of 100 MB would cost its size twice over. A number the
// level takes must fit whole.
constexpr qsizetype kMaxKeptText = 4096;

QString Kept(QStringView text) {
    return text.left(kMaxKeptText).toString();
}

struct Property {
    QString value;         // cut after kMaxKeptText characters
    qsizetype length = 0;  // of the whole value
    qint64 line = 0;
};

// The text of the current element, child elements skipped, as far as it is kept; gives the
// length of the whole text.
qsizetype ReadKeptText(QXmlStreamReader& xml, QString& kept) {
    qsizetype length = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            length += xml.text().size();
            if (kept.size() < kMaxKeptText) kept += xml.text().left(kMaxKeptText - kept.size());
        } else if (token == QXmlStreamReader::StartElement) {
            xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    return length;
}

// Collects the properties with the wanted names from a <properties> element.
// Tiled writes a string with line breaks as the element's text.
std::expected<void, QString> ReadProperties(QXmlStreamReader& xml,
                                            const std::vector<QString>& wanted,
                                            std::map<QString, Property>& found) {
    while (xml.readNextStartElement()) {
        if (xml.name() != u"property") {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const auto name =
            std::find(wanted.begin(), wanted.end(), attributes.value(QLatin1String("name")));
        if (name == wanted.end()) {
            xml.skipCurrentElement();
            continue;
        }
        Property property{.value = {}, .length = 0, .line = xml.lineNumber()};
        if (attributes.hasAttribute(QLatin1String("value"))) {
            const QStringView value = attributes.value(QLatin1String("value"));
            property.value = Kept(value);
            property.length = value.size();
            xml.skipCurrentElement();
        } else {
            property.length = ReadKeptText(xml, property.value);
        }
        if (xml.hasError()) break;
        found[*name] = std::move(property);
    }
    if (xml.hasError()) return Fail(XmlError(xml));
    return {};
}

struct Tileset {
    unsigned firstGid = 0;
    QString name;
    QString place;  // where a message points: its line, and its file when external
    QString role;   // kForegroundLayer, kBackgroundLayer, kMarkerRole, or empty: foreign
    qint64 tileWidth = 0;
    qint64 tileHeight = 0;
};

// The <tileset> element of a map or of a .tsx file, from its start tag to its end.
std::expected<void, QString> ReadTilesetBody(QXmlStreamReader& xml, Tileset& tileset) {
    const QXmlStreamAttributes attributes = xml.attributes();
    tileset.name = Kept(attributes.value(QLatin1String("name")));
    bool ok = false;
    tileset.tileWidth = attributes.value(QLatin1String("tilewidth")).toLongLong(&ok);
    if (!ok) tileset.tileWidth = 0;
    tileset.tileHeight = attributes.value(QLatin1String("tileheight")).toLongLong(&ok);
    if (!ok) tileset.tileHeight = 0;
    const QString roleName = QString::fromLatin1(kTilesetRoleProperty);
    std::map<QString, Property> properties;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"properties") {
            if (auto read = ReadProperties(xml, {roleName}, properties); !read) return read;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) return Fail(XmlError(xml));
    if (const auto role = properties.find(roleName); role != properties.end()) {
        if (role->second.value != QLatin1String(kForegroundLayer) &&
            role->second.value != QLatin1String(kBackgroundLayer) &&
            role->second.value != QLatin1String(kMarkerRole))
            return Fail(QStringLiteral("%1: property %2 is %3, not \"%4\", \"%5\" or \"%6\"")
                            .arg(tileset.place, roleName, Quoted(role->second.value),
                                 QLatin1String(kForegroundLayer), QLatin1String(kBackgroundLayer),
                                 QLatin1String(kMarkerRole)));
        tileset.role = role->second.value;
    }
    return {};
}

struct TileLayer {
    bool found = false;
    qint64 line = 0;
    std::vector<std::uint32_t> gids;  // row by row, width * height of them
};

// No two tilesets of a map start at one firstgid. Sorted by firstgid, a duplicate stands
// next to its twin: n log n, not n squared.
std::expected<void, QString> CheckFirstGids(const std::vector<Tileset>& tilesets) {
    std::vector<const Tileset*> byFirstGid;
    byFirstGid.reserve(tilesets.size());
    for (const Tileset& t : tilesets) byFirstGid.push_back(&t);
    std::stable_sort(byFirstGid.begin(), byFirstGid.end(),
                     [](const Tileset* a, const Tileset* b) { return a->firstGid < b->firstGid; });
    for (std::size_t i = 1; i < byFirstGid.size(); ++i)
        if (byFirstGid[i]->firstGid == byFirstGid[i - 1]->firstGid)
            return Fail(QStringLiteral("%1: firstgid %2 is also that of %3")
                            .arg(byFirstGid[i]->place)
                            .arg(byFirstGid[i]->firstGid)
                            .arg(byFirstGid[i - 1]->place));
    return {};
}

// The tilesets the two layers draw with; the markers' only when the map has one.
struct LayerTilesets {
    const Tileset* foreground = nullptr;
    const Tileset* background = nullptr;
    const Tileset* markers = nullptr;
};

// Which tileset is the foreground's, the background's and the markers', by their role
// property: one of each (the markers' may be missing), of 16 x 16 tiles, among tilesets whose
// firstgids differ. Other tilesets may be there; the layers' cells say whether one is used.
std::expected<LayerTilesets, QString> ResolveTilesetRoles(const std::vector<Tileset>& tilesets) {
    if (auto distinct = CheckFirstGids(tilesets); !distinct)
        return std::unexpected(distinct.error());
    LayerTilesets own;
    struct Role {
        const Tileset*& slot;
        QString name;
        bool required;
    };
    const Role roles[] = {{own.foreground, QString::fromLatin1(kForegroundLayer), true},
                          {own.background, QString::fromLatin1(kBackgroundLayer), true},
                          {own.markers, QString::fromLatin1(kMarkerRole), false}};
    for (const Tileset& t : tilesets)
        for (const auto& [slot, role, required] : roles) {
            if (t.role != role) continue;
            if (slot)
                return Fail(QStringLiteral("%1: a second %2 tileset (the first: %3)")
                                .arg(t.place, role, slot->place));
            slot = &t;
        }
    for (const auto& [slot, role, required] : roles) {
        if (!slot && required)
            return Fail(QStringLiteral("the map has no %1 tileset (a tileset whose property %2 is "
                                       "\"%1\")")
                            .arg(role, QLatin1String(kTilesetRoleProperty)));
        if (slot && (slot->tileWidth != kTileSize || slot->tileHeight != kTileSize))
            return Fail(QStringLiteral("%1: tiles of %2 x %3 pixels, not %4 x %4")
                            .arg(slot->place)
                            .arg(slot->tileWidth)
                            .arg(slot->tileHeight)
                            .arg(kTileSize));
    }
    return own;
}

class MapReader {
  public:
    MapReader(QByteArrayView bytes, const TilesetSourceReader& readTsx,
              const TilesetIdentifier& identify, MapExtras extras)
        : bytes_(QByteArray::fromRawData(bytes.data(), bytes.size())),
          device_(&bytes_),
          readTsx_(readTsx),
          identify_(identify),
          extras_(extras) {
        // Read through a device, the parser decodes the map a buffer at a time; given the
        // bytes whole, it would first decode all of them into UTF-16, twice their size.
        device_.open(QIODevice::ReadOnly);
        xml_.setDevice(&device_);
        ReadWithoutNamespaces(xml_);
    }

    std::expected<MapLevel, QString> Read();

  private:
    std::expected<void, QString> ReadMapAttributes();
    std::expected<void, QString> ReadTileset();
    std::expected<void, QString> ReadExternalTileset(const QString& source, Tileset& tileset);
    std::expected<void, QString> StreamDataText(QStringView layer, LayerDataDecoder& decoder);
    std::expected<void, QString> ReadLayer();
    std::expected<void, QString> RefuseTiles(const QString& layer);
    std::expected<void, QString> RefuseContent(QStringView what, QStringView held);
    std::expected<LayerGids, QString> ReadData(QStringView layer, DataUse use);
    std::expected<LayerGids, QString> ReadTileElements(QStringView layer, DataUse use);
    std::expected<void, QString> ReadLevelProperties(MapLevel& map) const;
    std::uint64_t EndOf(const Tileset& tileset) const;
    std::expected<void, QString> PlaceCells(QStringView layerName, const TileLayer& layer,
                                            const Tileset& own, const Tileset* markers,
                                            Layer& cells, std::uint8_t empty) const;

    std::size_t CellCount() const { return static_cast<std::size_t>(width_) * height_; }
    // One gid of a layer's data as text; the error names the cell.
    std::expected<std::uint32_t, QString> ParseGid(QStringView text, QStringView layer,
                                                   std::size_t index) const;

    QByteArray bytes_;
    QBuffer device_;
    QXmlStreamReader xml_;
    const TilesetSourceReader& readTsx_;
    const TilesetIdentifier& identify_;
    MapExtras extras_;
    int width_ = 0;
    int height_ = 0;
    std::map<QString, Property> properties_;
    std::vector<Tileset> tilesets_;
    // Each real file is read and parsed once, however many spellings and references name it.
    std::map<QString, Tileset> tsxFiles_;
    TileLayer foreground_;
    TileLayer background_;
};

std::expected<void, QString> MapReader::ReadMapAttributes() {
    const QStringView infinite = xml_.attributes().value(QLatin1String("infinite"));
    if (!infinite.isEmpty() && infinite != u"0")
        return Fail(Line(xml_) + QStringLiteral(": the map is infinite; a level has a fixed size"));
    auto width = NumberAttribute(xml_, QLatin1String("width"), 1, kLayerDim);
    if (!width) return std::unexpected(width.error());
    auto height = NumberAttribute(xml_, QLatin1String("height"), 1, kLayerDim);
    if (!height) return std::unexpected(height.error());
    for (const QLatin1String side : {QLatin1String("tilewidth"), QLatin1String("tileheight")}) {
        auto size = NumberAttribute(xml_, side, kTileSize, kTileSize);
        if (!size) return std::unexpected(size.error());
    }
    width_ = static_cast<int>(*width);
    height_ = static_cast<int>(*height);
    return {};
}

std::expected<void, QString> MapReader::ReadTileset() {
    auto firstGid = NumberAttribute(xml_, QLatin1String("firstgid"), 1, kMaxFirstGid);
    if (!firstGid) return std::unexpected(firstGid.error());
    Tileset tileset;
    tileset.firstGid = static_cast<unsigned>(*firstGid);
    const QString line = Line(xml_);
    const QXmlStreamAttributes attributes = xml_.attributes();
    if (attributes.hasAttribute(QLatin1String("source"))) {
        const QStringView sourceText = attributes.value(QLatin1String("source"));
        const QString source = Kept(sourceText);
        tileset.place = QStringLiteral("%1: tileset %2").arg(line, Quoted(source));
        if (sourceText.size() > kMaxKeptText)
            return Fail(QStringLiteral("%1: its source holds %2 characters, more than any file "
                                       "name")
                            .arg(tileset.place)
                            .arg(sourceText.size()));
        xml_.skipCurrentElement();
        if (xml_.hasError()) return Fail(XmlError(xml_));
        if (auto read = ReadExternalTileset(source, tileset); !read) return read;
    } else {
        tileset.place = QStringLiteral("%1: tileset %2")
                            .arg(line, Quoted(attributes.value(QLatin1String("name"))));
        if (auto read = ReadTilesetBody(xml_, tileset); !read) return read;
    }
    tilesets_.push_back(std::move(tileset));
    return {};
}

std::expected<void, QString> MapReader::ReadExternalTileset(const QString& source,
                                                            Tileset& tileset) {
    if (!readTsx_)
        return Fail(tileset.place + QStringLiteral(": external tilesets cannot be read here"));
    QString file = source;
    if (identify_) {
        auto identity = identify_(source);
        if (!identity) return Fail(QStringLiteral("%1: %2").arg(tileset.place, identity.error()));
        file = std::move(*identity);
    }
    if (const auto cached = tsxFiles_.find(file); cached != tsxFiles_.end()) {
        const Tileset& parsed = cached->second;
        tileset.name = parsed.name;
        tileset.role = parsed.role;
        tileset.tileWidth = parsed.tileWidth;
        tileset.tileHeight = parsed.tileHeight;
        return {};
    }
    auto bytes = readTsx_(file);
    if (!bytes) return Fail(QStringLiteral("%1: %2").arg(tileset.place, bytes.error()));
    auto read = CheckUtf8(*bytes);
    if (read) read = CheckMarkup(*bytes);
    QXmlStreamReader tsx(*bytes);
    ReadWithoutNamespaces(tsx);
    if (read) read = OpenDocument(tsx, u"tileset");
    if (read) read = ReadTilesetBody(tsx, tileset);
    if (read) read = CloseDocument(tsx);
    if (!read) return Fail(QStringLiteral("%1: %2").arg(tileset.place, read.error()));
    tsxFiles_.emplace(std::move(file), tileset);
    return {};
}

std::expected<void, QString> MapReader::ReadLayer() {
    const QString name = Kept(xml_.attributes().value(QLatin1String("name")));
    TileLayer* layer = name == QLatin1String(kForegroundLayer)   ? &foreground_
                       : name == QLatin1String(kBackgroundLayer) ? &background_
                                                                 : nullptr;
    if (!layer) {
        if (extras_ == MapExtras::Refuse) return RefuseTiles(name);
        xml_.skipCurrentElement();
        return {};
    }
    if (layer->found)
        return Fail(QStringLiteral("%1: a second layer named \"%2\"").arg(Line(xml_), name));
    layer->found = true;
    layer->line = xml_.lineNumber();
    // Tiled writes the map's size on each layer; a layer of another size is not ours to guess at.
    auto width = NumberAttribute(xml_, QLatin1String("width"), width_, width_, width_);
    if (!width) return std::unexpected(width.error());
    auto height = NumberAttribute(xml_, QLatin1String("height"), height_, height_, height_);
    if (!height) return std::unexpected(height.error());
    bool hasData = false;
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"data") {
            xml_.skipCurrentElement();
            continue;
        }
        if (hasData)
            return Fail(
                QStringLiteral("%1: layer \"%2\" has a second <data>").arg(Line(xml_), name));
        auto gids = ReadData(name, DataUse::Cells);
        if (!gids) return std::unexpected(gids.error());
        layer->gids = std::move(gids->gids);
        hasData = true;
    }
    if (xml_.hasError()) return Fail(XmlError(xml_));
    if (!hasData)
        return Fail(
            QStringLiteral("line %1: layer \"%2\" has no <data>").arg(layer->line).arg(name));
    return {};
}

// A tile layer of the designer's own: the level file keeps two layers only.
std::expected<void, QString> MapReader::RefuseTiles(const QString& layer) {
    const qint64 line = xml_.lineNumber();
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"data") {
            xml_.skipCurrentElement();
            continue;
        }
        // Only whether it holds a tile: its data are read without being kept, and compressed
        // data without being inflated, so thousands of empty layers cost what their bytes do.
        auto gids = ReadData(layer, DataUse::AnyTile);
        if (!gids) return std::unexpected(gids.error());
        if (gids->anyTile)
            return Fail(QStringLiteral("line %1: layer %2 holds tiles; a level keeps only the "
                                       "layers \"%3\" and \"%4\"")
                            .arg(line)
                            .arg(Quoted(layer), QLatin1String(kForegroundLayer),
                                 QLatin1String(kBackgroundLayer)));
    }
    if (xml_.hasError()) return Fail(XmlError(xml_));
    return {};
}

// An object or image layer: refused when it holds what the level file would lose.
std::expected<void, QString> MapReader::RefuseContent(QStringView what, QStringView held) {
    const qint64 line = xml_.lineNumber();
    const QString layer = Kept(xml_.attributes().value(QLatin1String("name")));
    while (xml_.readNextStartElement()) {
        const bool holds =
            xml_.name() == held &&
            (held != u"image" || !xml_.attributes().value(QLatin1String("source")).isEmpty());
        if (holds)
            return Fail(QStringLiteral("line %1: %2 %3 holds %4s; a level file cannot keep them")
                            .arg(line)
                            .arg(what, Quoted(layer), held));
        xml_.skipCurrentElement();
    }
    if (xml_.hasError()) return Fail(XmlError(xml_));
    return {};
}

std::expected<LayerGids, QString> MapReader::ReadData(QStringView layer, DataUse use) {
    const QXmlStreamAttributes attributes = xml_.attributes();
    const QString encoding = attributes.value(QLatin1String("encoding")).toString();
    const QString compression = attributes.value(QLatin1String("compression")).toString();
    if (encoding.isEmpty()) return ReadTileElements(layer, use);
    auto decoder = LayerDataDecoder::Start(encoding, compression,
                                           {layer.toString(), Line(xml_), width_, height_}, use);
    if (!decoder) return std::unexpected(decoder.error());
    if (auto read = StreamDataText(layer, **decoder); !read) return std::unexpected(read.error());
    return (*decoder)->finish();
}

// The oldest layout: one <tile gid="..."/> per cell, no gid for an empty one.
std::expected<LayerGids, QString> MapReader::ReadTileElements(QStringView layer, DataUse use) {
    LayerGids read;
    if (use == DataUse::Cells) read.gids.reserve(CellCount());
    std::size_t count = 0;
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"chunk")
            return Fail(Line(xml_) + QStringLiteral(": a <chunk> belongs to an infinite map"));
        if (xml_.name() != u"tile") {
            xml_.skipCurrentElement();
            continue;
        }
        if (count == CellCount())
            return Fail(Line(xml_) + QStringLiteral(": ") + TooManyTiles(layer, width_, height_));
        const QStringView text = xml_.attributes().value(QLatin1String("gid"));
        const auto gid = text.isEmpty() ? std::expected<std::uint32_t, QString>(0)
                                        : ParseGid(text, layer, count);
        if (!gid) return std::unexpected(gid.error());
        if (use == DataUse::Cells) read.gids.push_back(*gid);
        read.anyTile |= *gid != 0;
        ++count;
        xml_.skipCurrentElement();
    }
    if (xml_.hasError()) return Fail(XmlError(xml_));
    if (count != CellCount()) return Fail(TileCountMismatch(layer, count, width_, height_));
    return read;
}

std::expected<std::uint32_t, QString> MapReader::ParseGid(QStringView text, QStringView layer,
                                                          std::size_t index) const {
    const std::optional<qint64> gid = ParseNumber(text);
    if (!gid || *gid < 0 || *gid > UINT32_MAX)
        return Fail(QStringLiteral("%1: %2 is not a tile number")
                        .arg(CellPlace(layer, index, width_), Quoted(text)));
    return static_cast<std::uint32_t>(*gid);
}

// The text of a <data> element, handed to the decoder as the parser reads it, so that no
// copy of it is made; an element inside it is named, not taken for malformed XML.
std::expected<void, QString> MapReader::StreamDataText(QStringView layer,
                                                       LayerDataDecoder& decoder) {
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            if (auto fed = decoder.feed(xml_.text()); !fed) return fed;
        } else if (token == QXmlStreamReader::EndElement) {
            return {};
        } else if (token == QXmlStreamReader::StartElement) {
            if (xml_.name() == u"chunk")
                return Fail(Line(xml_) + QStringLiteral(": a <chunk> belongs to an infinite map"));
            return Fail(QStringLiteral("%1: layer \"%2\": an element <%3> inside its data")
                            .arg(Line(xml_), layer, xml_.name()));
        }
    }
    return Fail(XmlError(xml_));
}

std::expected<void, QString> MapReader::ReadLevelProperties(MapLevel& map) const {
    struct Field {
        const char* name;
        qint64 min;
        qint64 max;
        bool required;
    };
    const Field fields[] = {
        {kTileSetProperty, 0, kMaxTileSet, true},
        {kHeaderWord1Property, INT16_MIN, INT16_MAX, false},
        {kHeaderWord2Property, INT16_MIN, INT16_MAX, false},
        {kHeaderByte1Property, 0, UINT8_MAX, false},
        {kHeaderByte2Property, 0, UINT8_MAX, false},
        {kHeaderByte3Property, 0, UINT8_MAX, false},
    };
    // A number is read whole or not at all; of the name, a level file keeps 8 characters, and
    // the rest is cut in any case.
    for (const auto& [name, property] : properties_)
        if (property.length > kMaxKeptText && name != QLatin1String(kLevelNameProperty))
            return Fail(QStringLiteral("line %1: property %2 holds %3 characters, more than the "
                                       "%4 read of a property")
                            .arg(property.line)
                            .arg(name)
                            .arg(property.length)
                            .arg(kMaxKeptText));
    qint64 values[std::size(fields)] = {};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const Field& field = fields[i];
        const auto found = properties_.find(QString::fromLatin1(field.name));
        if (found == properties_.end()) {
            if (field.required)
                return Fail(QStringLiteral("the map has no property %1 (the tile set, %2..%3)")
                                .arg(QLatin1String(field.name))
                                .arg(field.min)
                                .arg(field.max));
            continue;
        }
        const std::optional<qint64> value = ParseNumber(found->second.value);
        if (!value || *value < field.min || *value > field.max)
            return Fail(QStringLiteral("line %1: property %2 is %3, not a whole number in %4..%5")
                            .arg(found->second.line)
                            .arg(QLatin1String(field.name), Quoted(found->second.value))
                            .arg(field.min)
                            .arg(field.max));
        values[i] = *value;
    }
    Level& level = map.level;
    level.tileSet = static_cast<std::uint8_t>(values[0]);
    level.headerWords = {static_cast<std::int16_t>(values[1]),
                         static_cast<std::int16_t>(values[2])};
    level.headerByte1 = static_cast<std::uint8_t>(values[3]);
    level.headerByte2 = static_cast<std::uint8_t>(values[4]);
    level.headerByte3 = static_cast<std::uint8_t>(values[5]);
    if (const auto name = properties_.find(QString::fromLatin1(kLevelNameProperty));
        name != properties_.end())
        map.name = name->second.value;
    return {};
}

// The first gid past a tileset: the next firstgid of the map, as Tiled counts them.
std::uint64_t MapReader::EndOf(const Tileset& tileset) const {
    std::uint64_t end = std::uint64_t{UINT32_MAX} + 1;
    for (const Tileset& t : tilesets_)
        if (t.firstGid > tileset.firstGid) end = std::min<std::uint64_t>(end, t.firstGid);
    return end;
}

// Tiled's rule: a gid belongs to the tileset with the greatest firstgid not above it. Tile v
// of the layer's own tileset and of the markers' stands for value v.
std::expected<void, QString> MapReader::PlaceCells(QStringView layerName, const TileLayer& layer,
                                                   const Tileset& own, const Tileset* markers,
                                                   Layer& cells, std::uint8_t empty) const {
    const std::uint64_t end = EndOf(own);
    const std::uint64_t markersEnd = markers ? EndOf(*markers) : 0;
    for (std::size_t i = 0; i < layer.gids.size(); ++i) {
        const std::uint32_t gid = layer.gids[i];
        std::uint32_t value = empty;
        if (gid != 0) {
            if (gid & kFlipBits)
                return Fail(QStringLiteral("%1: the tile is flipped or rotated (gid %2)")
                                .arg(CellPlace(layerName, i, width_))
                                .arg(gid));
            const Tileset* tileset = &own;
            if (markers && gid >= markers->firstGid && gid < markersEnd) {
                tileset = markers;
            } else if (gid < own.firstGid || gid >= end) {
                const Tileset* owner = nullptr;
                for (const Tileset& t : tilesets_)
                    if (t.firstGid <= gid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
                if (!owner)
                    return Fail(QStringLiteral("%1: gid %2 belongs to no tileset")
                                    .arg(CellPlace(layerName, i, width_))
                                    .arg(gid));
                if (!owner->role.isEmpty())
                    return Fail(QStringLiteral("%1: a tile of the %2 tileset %3 in the %4 layer")
                                    .arg(CellPlace(layerName, i, width_), owner->role,
                                         Quoted(owner->name), layerName));
                return Fail(QStringLiteral("%1: a tile of tileset %2, which is not one of the "
                                           "level's two")
                                .arg(CellPlace(layerName, i, width_), Quoted(owner->name)));
            }
            value = gid - tileset->firstGid;
            if (value > kMaxValue)
                return Fail(QStringLiteral("%1: tile %2 of tileset %3 is above %4, the highest "
                                           "value a level holds")
                                .arg(CellPlace(layerName, i, width_))
                                .arg(value)
                                .arg(Quoted(tileset->name))
                                .arg(kMaxValue));
        }
        cells[i / width_][i % width_] = static_cast<std::uint8_t>(value);
    }
    return {};
}

std::expected<MapLevel, QString> MapReader::Read() {
    if (auto utf8 = CheckUtf8(bytes_); !utf8) return std::unexpected(utf8.error());
    if (auto markup = CheckMarkup(bytes_); !markup) return std::unexpected(markup.error());
    if (auto open = OpenDocument(xml_, u"map"); !open) return std::unexpected(open.error());
    if (auto size = ReadMapAttributes(); !size) return std::unexpected(size.error());

    // Layers may sit in groups; properties and tilesets count only on the map itself.
    std::vector<QString> levelProperties;
    for (const char* name :
         {kLevelNameProperty, kTileSetProperty, kHeaderWord1Property, kHeaderWord2Property,
          kHeaderByte1Property, kHeaderByte2Property, kHeaderByte3Property})
        levelProperties.push_back(QString::fromLatin1(name));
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
        std::expected<void, QString> step;
        if (name == u"layer")
            step = ReadLayer();
        else if (name == u"group")
            ++groupDepth;
        else if (name == u"objectgroup" && extras_ == MapExtras::Refuse)
            step = RefuseContent(u"object layer", u"object");
        else if (name == u"imagelayer" && extras_ == MapExtras::Refuse)
            step = RefuseContent(u"image layer", u"image");
        else if (name == u"properties" && groupDepth == 0)
            step = ReadProperties(xml_, levelProperties, properties_);
        else if (name == u"tileset" && groupDepth == 0)
            step = ReadTileset();
        else
            xml_.skipCurrentElement();
        if (!step) return std::unexpected(step.error());
    }
    if (auto close = CloseDocument(xml_); !close) return std::unexpected(close.error());

    MapLevel map;
    if (auto read = ReadLevelProperties(map); !read) return std::unexpected(read.error());

    const auto own = ResolveTilesetRoles(tilesets_);
    if (!own) return std::unexpected(own.error());
    const QString roles[2] = {QString::fromLatin1(kForegroundLayer),
                              QString::fromLatin1(kBackgroundLayer)};
    const TileLayer* layers[2] = {&foreground_, &background_};
    for (int k = 0; k < 2; ++k)
        if (!layers[k]->found)
            return Fail(QStringLiteral("the map has no tile layer named \"%1\"").arg(roles[k]));

    if (auto placed = PlaceCells(roles[0], foreground_, *own->foreground, own->markers,
                                 map.level.foreground, kEmptyForeground);
        !placed)
        return std::unexpected(placed.error());
    if (auto placed = PlaceCells(roles[1], background_, *own->background, own->markers,
                                 map.level.background, kEmptyBackground);
        !placed)
        return std::unexpected(placed.error());
    map.level.lastRow = static_cast<std::int16_t>(height_ - 1);
    map.level.lastCol = static_cast<std::int16_t>(width_ - 1);
    return map;
}

}  // namespace

std::expected<MapLevel, QString> ReadTmx(QByteArrayView bytes, const TilesetSourceReader& readTsx,
                                         const TilesetIdentifier& identify, MapExtras extras) {
    MapReader reader(bytes, readTsx, identify, extras);
    return reader.Read();
}

}  // namespace vorin::tmx
