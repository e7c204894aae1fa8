#pragma once
// Reading a level from a Tiled map.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <expected>
#include <functional>

#include "formats/TmxMap.h"

namespace vorin::tmx {

// Reads the bytes of an external tileset named by a map's source attribute
// (such as "pieces.tsx", relative to the map), or says why it cannot.
using TilesetSourceReader =
    std::function<std::expected<QByteArray, QString>(const QString& source)>;

// The level of a map as Tiled or WriteTmx writes it: data in CSV, base64
// (plain, zlib or gzip) or <tile> elements, tilesets inline or external (read
// through readTsx, once per source). Or what is wrong and where: the element
// and its line, or the layer, row and column of the cell.
std::expected<MapLevel, QString> ReadTmx(QByteArrayView bytes, const TilesetSourceReader& readTsx);

}  // namespace vorin::tmx
