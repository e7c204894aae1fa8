#pragma once
// Where a map's external tilesets come from: the caller reads the files, so the
// reader of maps reads none itself.

#include <QString>
#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

namespace vorin::tmx {

// Reads the bytes of an external tileset named by a map's source attribute
// (such as "pieces.tsx", relative to the map), or says why it cannot.
using TilesetSourceReader =
    std::function<std::expected<std::vector<std::uint8_t>, QString>(const QString& source)>;
// Names the real file a source attribute leads to (its canonical path), or says why there is
// none: every spelling of one file ("./a.tsx", "x/../a.tsx") is then read and parsed once.
using TilesetIdentifier = std::function<std::expected<QString, QString>(const QString& source)>;

}  // namespace vorin::tmx
