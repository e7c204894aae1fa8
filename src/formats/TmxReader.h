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
// Names the real file a source attribute leads to (its canonical path), or says why there is
// none: every spelling of one file ("./a.tsx", "x/../a.tsx") is then read and parsed once.
using TilesetIdentifier = std::function<std::expected<QString, QString>(const QString& source)>;

// The level of a map as Tiled or WriteTmx writes it: data in CSV, base64
// (plain, zlib or gzip) or <tile> elements, tilesets inline or external (read
// through readTsx, once per file that identify names, or once per source
// without it). UTF-8 only, as Tiled writes maps. Or what is wrong and where: the
// element and its line, or the layer, row and column of the cell. Time and
// memory are linear in the map's size.
std::expected<MapLevel, QString> ReadTmx(QByteArrayView bytes, const TilesetSourceReader& readTsx,
                                         const TilesetIdentifier& identify = {});

}  // namespace vorin::tmx
