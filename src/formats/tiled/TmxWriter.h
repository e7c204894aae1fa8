#pragma once
// Writing a level as a Tiled map.

#include <QString>
#include <cstdint>
#include <expected>
#include <vector>

#include "formats/tiled/TmxMap.h"

namespace vorin::tmx {

// What WriteTmx refuses of a level, found before the graphics give the tile count: a level
// the map cannot hold the same way back (a size outside 1..1001, a tile set outside 0..9, a
// cell value above 195, naming the layer and the cell) or a name with a character XML
// cannot carry.
std::expected<void, QString> CheckTmxLevel(const Level& level, const QString& levelName,
                                           const QString& tileSetName, const TilesetImages& images);

// Whether the level holds a value past the foreground tileset of foregroundTiles tiles or a
// code past the pieces: its map then has the unknown tileset, and images.markers is named.
bool NeedsMarkerTileset(const Level& level, int foregroundTiles);

// The map of a level, UTF-8, laid out as Tiled writes it, data in CSV, its tilesets as
// TmxMap.h lays them out. tileSetName names the foreground tileset (such as "Forest"),
// foregroundTiles is the count of its tiles, 1..196: the level's set's pictures and the
// blank, as the graphics give them. Refuses what CheckTmxLevel refuses, and a count
// outside 1..196.
std::expected<std::vector<std::uint8_t>, QString> WriteTmx(const Level& level,
                                                           const QString& levelName,
                                                           const QString& tileSetName,
                                                           int foregroundTiles,
                                                           const TilesetImages& images);

}  // namespace vorin::tmx
