/*
 * Turns the tilesets of a map into the ones its two layers draw from. An inline tileset goes
 * straight to ReadTilesetBody, an external one through TilesetFiles::read, which runs the same
 * body parser on the file's bytes and keeps the result for later uses. The caller fills in
 * firstGid and place beforehand, since errors raised here quote the place. Once the whole map is
 * read, ResolveTilesetRoles picks tilesets by role and checks what could not be judged one tileset
 * at a time.
 */
#include "formats/tiled/TmxTilesets.h"

#include <QByteArray>
#include <algorithm>
#include <utility>

#include "formats/tiled/TmxMarkup.h"
#include "formats/tiled/TmxXml.h"
#include "system/DisplayText.h"

namespace vorin::tmx {
namespace {

// No two tilesets of a map start at one firstgid. Sorted by firstgid, a duplicate stands
// next to its twin: n log n, not n squared.
std::expected<void, QString> CheckFirstGids(const std::vector<Tileset>& tilesets) {
    // Sorting pointers leaves the map's own order alone. With firstgids 1, 257, 1 the sorted order
    // is 1, 1, 257, and the first comparison finds the pair.
    std::vector<const Tileset*> byFirstGid;
    byFirstGid.reserve(tilesets.size());
    for (const Tileset& t : tilesets) byFirstGid.push_back(&t);
    // Stable, so of two equal firstgids the one later in the map is reported as repeating the
    // earlier.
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

// The tileset of a .tsx file's bytes, checked as a map's are; an error raised on tsx.
void ReadTsx(QXmlStreamReader& tsx, QByteArrayView bytes, Tileset& tileset) {
    if (auto text = CheckText(bytes); !text) return Raise(tsx, text.error());
    ReadWithoutNamespaces(tsx);
    OpenDocument(tsx, u"tileset");
    if (!tsx.hasError()) ReadTilesetBody(tsx, tileset);
    CloseDocument(tsx);
}

}  // namespace

// Expects xml on the tileset's start tag and reads to its end tag. The attributes are taken first
// because the loop moves the parser on. A tileset without the role property is accepted and its
// role left as it was; tiles of such a tileset are refused only when a layer uses them.
void ReadTilesetBody(QXmlStreamReader& xml, Tileset& tileset) {
    const QXmlStreamAttributes attributes = xml.attributes();
    tileset.name = Kept(attributes.value(QLatin1String("name")));
    bool ok = false;
    tileset.tileWidth = attributes.value(QLatin1String("tilewidth")).toLongLong(&ok);
    // A missing or malformed size becomes 0, which ResolveTilesetRoles reports if the tileset has
    // a role.
    if (!ok) tileset.tileWidth = 0;
    tileset.tileHeight = attributes.value(QLatin1String("tileheight")).toLongLong(&ok);
    if (!ok) tileset.tileHeight = 0;
    const QString roleName = QString::fromLatin1(kTilesetRoleProperty);
    std::map<QString, Property> properties;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"properties")
            ReadProperties(xml, {roleName}, properties);
        else
            xml.skipCurrentElement();
    }
    const auto role = properties.find(roleName);
    if (xml.hasError() || role == properties.end()) return;
    if (role->second.value != QLatin1String(kForegroundLayer) &&
        role->second.value != QLatin1String(kBackgroundLayer) &&
        role->second.value != QLatin1String(kMarkerRole))
        return Raise(xml, QStringLiteral("%1: property %2 is %3, not \"%4\", \"%5\" or \"%6\"")
                              .arg(tileset.place, roleName, Quoted(role->second.value),
                                   QLatin1String(kForegroundLayer), QLatin1String(kBackgroundLayer),
                                   QLatin1String(kMarkerRole)));
    tileset.role = role->second.value;
}

std::expected<void, QString> TilesetFiles::read(const QString& source, Tileset& tileset) {
    if (!readTsx_)
        return Fail(tileset.place + QStringLiteral(": external tilesets cannot be read here"));
    // Without identify_ the spelling in the map is the key, so "a.tsx" and "./a.tsx" are read
    // separately.
    QString file = source;
    if (identify_) {
        auto identity = identify_(source);
        if (!identity) return Fail(QStringLiteral("%1: %2").arg(tileset.place, identity.error()));
        file = std::move(*identity);
    }
    // Only what the file itself says is copied. firstGid and place belong to this use: one file at
    // firstgid 1 and again at 257 gives two tilesets from one parse.
    if (const auto cached = parsed_.find(file); cached != parsed_.end()) {
        const Tileset& parsed = cached->second;
        tileset.name = parsed.name;
        tileset.role = parsed.role;
        tileset.tileWidth = parsed.tileWidth;
        tileset.tileHeight = parsed.tileHeight;
        return {};
    }
    const auto bytes = readTsx_(file);
    if (!bytes) return Fail(QStringLiteral("%1: %2").arg(tileset.place, bytes.error()));
    // No copy is made, so bytes must outlive both text and the parser.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<qsizetype>(bytes->size()));
    QXmlStreamReader tsx(text);
    ReadTsx(tsx, text, tileset);
    if (tsx.hasError()) return Fail(QStringLiteral("%1: %2").arg(tileset.place, ErrorText(tsx)));
    // Reached only after a clean parse, so a failed file is never cached.
    parsed_.emplace(std::move(file), tileset);
    return {};
}

// The pointers returned lead into tilesets, which must not be changed or destroyed while they are
// in use.
std::expected<LayerTilesets, QString> ResolveTilesetRoles(const std::vector<Tileset>& tilesets) {
    // MapReader::endOf looks only for greater firstgids, so two equal ones would claim the same
    // gids.
    if (auto distinct = CheckFirstGids(tilesets); !distinct)
        return std::unexpected(distinct.error());
    LayerTilesets own;
    struct Role {
        // A reference to the pointer inside own, so assigning slot below fills the result even
        // though roles is const.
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
    // A second pass, because a role is known to be missing only after every tileset was seen.
    // Markers may stay null, and tilesets without a role may have tiles of any size.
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

}  // namespace vorin::tmx
