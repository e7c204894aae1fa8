#pragma once
// Reading a level from a Tiled map.

#include <QString>
#include <cstdint>
#include <expected>
#include <span>

#include "formats/tiled/TmxMap.h"
#include "formats/tiled/TmxTilesetSource.h"

namespace vorin::tmx {

// What else a map may hold besides the level: layers of the designer's own,
// objects, pictures. Ignore reads past them, as a map kept beside its level may
// hold notes; Refuse fails a map whose extras the level file would lose (a
// layer with a tile in it, an object, an image layer's picture). Empty layers
// and display settings (colours, opacity, offsets, hidden layers) are no loss.
enum class MapExtras { Ignore, Refuse };

// The level of a map as Tiled or WriteTmx writes it: data in CSV, base64
// (plain, zlib or gzip) or <tile> elements, tilesets inline or external (read
// through readTsx, once per file that identify names, or once per source
// without it). UTF-8 only, as Tiled writes maps. Or what is wrong and where: the
// element and its line, or the layer, row and column of the cell. Time and
// memory are linear in the map's size: a tag of more than 64 attributes and a
// DOCTYPE that declares anything, which would cost Qt's parser time growing
// with their square, are refused before it reads the map.
std::expected<MapLevel, QString> ReadTmx(std::span<const std::uint8_t> bytes,
                                         const TilesetSourceReader& readTsx,
                                         const TilesetIdentifier& identify = {},
                                         MapExtras extras = MapExtras::Ignore);
inline std::expected<MapLevel, QString> ReadTmx(std::span<const std::uint8_t> bytes,
                                                const TilesetSourceReader& readTsx,
                                                MapExtras extras) {
    return ReadTmx(bytes, readTsx, {}, extras);
}

}  // namespace vorin::tmx
