#pragma once
// Writing a level as a Tiled map.

#include <QByteArray>
#include <QString>
#include <expected>

#include "formats/TmxMap.h"

namespace vorin::tmx {

// The map of a level, UTF-8, laid out as Tiled writes it, data in CSV.
// tileSetName names the foreground tileset (such as "Forest"). Refuses a level
// the map cannot hold the same way back: a size outside 1..1001, a tile set
// outside 0..9, a cell value above 195 (naming the layer and the cell), or a
// name with a character XML cannot carry.
std::expected<QByteArray, QString> WriteTmx(const Level& level, const QString& levelName,
                                            const QString& tileSetName,
                                            const TilesetImages& images);

}  // namespace vorin::tmx
