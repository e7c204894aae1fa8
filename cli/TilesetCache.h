#pragma once
// Where to-tmx --tileset-cache puts the tileset pictures: one folder per graphics
// folder under the user's cache directory ($XDG_CACHE_HOME/vorin-level/tilesets/),
// so that a map written into a folder that goes away (Tiled's extension reads the
// map from a temporary folder) still finds its pictures for as long as Tiled
// shows it, and opening a level again reuses them instead of piling up copies.

#include <QString>
#include <expected>

namespace vorin::cli {

struct TilesetCache {
    QString folder;   // absolute
    QString tiles;    // the foreground tileset of the tile set: tiles-<set>.png
    QString pieces;   // pieces.png
    QString markers;  // unknown.png, for a map whose level holds values past those two
};

// The cache folder of the graphics folder and the pictures' paths in it, or why there is
// no cache folder. Nothing is made here: the folder is made when the pictures are written,
// so that a refused command leaves none.
std::expected<TilesetCache, QString> TilesetCacheFor(const QString& graphicsFolder, int tileSet);

}  // namespace vorin::cli
