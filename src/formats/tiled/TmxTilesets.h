#pragma once
// The tilesets of a map: each read from its <tileset> element, inline or in its own .tsx
// file, and which of them the level's two layers and its unknown markers draw with.

#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <expected>
#include <map>
#include <vector>

#include "formats/tiled/TmxMap.h"
#include "formats/tiled/TmxTilesetSource.h"

namespace vorin::tmx {

struct Tileset {
    unsigned firstGid = 0;
    QString name;
    QString place;  // where a message points: its line, and its file when external
    QString role;   // kForegroundLayer, kBackgroundLayer, kMarkerRole, or empty: foreign
    qint64 tileWidth = 0;
    qint64 tileHeight = 0;
};

// The <tileset> element of a map or of a .tsx file, from its start tag to its end; a role
// that is none of the three is raised through the parser.
void ReadTilesetBody(QXmlStreamReader& xml, Tileset& tileset);

// The external tilesets of one map. Each real file is read and parsed once, however many
// spellings and references name it.
class TilesetFiles {
  public:
    TilesetFiles(const TilesetSourceReader& readTsx, const TilesetIdentifier& identify)
        : readTsx_(readTsx), identify_(identify) {}

    // Fills in the tileset that source names, or says why it cannot, from its place on.
    std::expected<void, QString> read(const QString& source, Tileset& tileset);

  private:
    const TilesetSourceReader& readTsx_;
    const TilesetIdentifier& identify_;
    std::map<QString, Tileset> parsed_;  // by the file each source leads to
};

// The tilesets the two layers draw with; the markers' only when the map has one.
struct LayerTilesets {
    const Tileset* foreground = nullptr;
    const Tileset* background = nullptr;
    const Tileset* markers = nullptr;
};

// Which tileset is the foreground's, the background's and the markers', by their role
// property: one of each (the markers' may be missing), of 16 x 16 tiles, among tilesets whose
// firstgids differ. Other tilesets may be there; the layers' cells say whether one is used.
std::expected<LayerTilesets, QString> ResolveTilesetRoles(const std::vector<Tileset>& tilesets);

}  // namespace vorin::tmx
