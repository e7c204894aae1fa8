#pragma once
// A level as a Tiled map (TMX) and back: the names and numbers that the reader
// (TmxReader.h) and the writer (TmxWriter.h) share. A map has two tile layers,
// "foreground" and "background", each drawn with a tileset of its own, and the
// level's name, tile set and kept header values travel as map properties. Pure:
// bytes in, bytes or level out; the caller reads and writes the files.
//
// The tilesets, of 16 x 16 tiles, one after the other:
//   foreground  firstgid 1: the level's tile set as the editor's tile palette shows it,
//               tile v for value v, v = 0..n-1 (the blank, then the set's n-1 pictures;
//               n comes from the graphics), ten to a row as in the palette; the rest of
//               the picture's last row shows the marker, as those values do.
//   pieces      firstgid 1 + n: tile v for background code v, v = 0..61, 31 to a row.
//   unknown     firstgid 1 + n + 62, only in a map whose level holds a value past those:
//               196 tiles of the editor's unknown marker, tile v for value v in either
//               layer, 14 to a row.
// Background code 0 is written as an empty cell, as the editor shows it.
// In every tileset of ours tile v stands for value v, so the reader needs no count and no
// graphics: it finds the tilesets by their role property and a gid's tileset as Tiled
// does, by firstgid. That reads alike the maps of the older layout (foreground and pieces
// of 196 tiles each, the pieces from gid 197) and the maps Tiled saves again, which round
// a tileset's count up to whole rows of its picture and move the firstgids after it.

#include <QString>
#include <QStringView>
#include <expected>

#include "formats/ti89/LevelCodes.h"
#include "model/Level.h"
#include "model/PalettePicks.h"

namespace vorin::tmx {

inline constexpr int kTileSize = kSpriteSize;  // pixels per side, map and tilesets
// Cell values 0..195, all a level file can store: the unknown tileset has a tile for each.
inline constexpr int kValueCount = kMaxSingleValue + 1;
inline constexpr int kForegroundColumns = kTilesPerRow;
// The 62 pieces fill two rows exactly: Tiled cuts a tileset's picture into whole rows, so it
// finds no tile past the pieces and keeps their count when it saves the map again.
inline constexpr int kPieceTiles = kPieceCount;
inline constexpr int kPiecesColumns = kPieceTiles / 2;
inline constexpr int kMarkerTiles = kValueCount;
inline constexpr int kMarkerColumns = 14;
inline constexpr unsigned kForegroundFirstGid = 1;

// The rows of a tileset's picture: the last one may be part full.
constexpr int TilesetRows(int tiles, int columns) {
    return (tiles + columns - 1) / columns;
}

// What an empty cell (gid 0, left by Tiled's eraser) reads as: the blank tile, and
// background code 0, which the editor draws over the tiles as nothing.
inline constexpr std::uint8_t kEmptyForeground = 0;
inline constexpr std::uint8_t kEmptyBackground = kEmptyPieceCode;

// Names the map uses; a reader finds layers, tilesets and values by them.
inline constexpr char kForegroundLayer[] = "foreground";
inline constexpr char kBackgroundLayer[] = "background";
inline constexpr char kPiecesTilesetName[] = "pieces";
inline constexpr char kMarkerTilesetName[] = "unknown";
// A tileset property whose value is kForegroundLayer, kBackgroundLayer or kMarkerRole: it
// marks our tilesets, so renaming one in Tiled does not lose it.
inline constexpr char kTilesetRoleProperty[] = "vorin-tileset";
inline constexpr char kMarkerRole[] = "unknown";
inline constexpr char kLevelNameProperty[] = "level-name";       // string, may be absent
inline constexpr char kTileSetProperty[] = "tile-set";           // int 0..9, required
inline constexpr char kHeaderWord1Property[] = "header-word-1";  // int -32768..32767
inline constexpr char kHeaderWord2Property[] = "header-word-2";  // int -32768..32767
inline constexpr char kHeaderByte1Property[] = "header-byte-1";  // int 0..255
inline constexpr char kHeaderByte2Property[] = "header-byte-2";  // int 0..255
inline constexpr char kHeaderByte3Property[] = "header-byte-3";  // int 0..255

// Image file names of the tilesets, relative to the map: tile v of each at column
// v % columns, row v / columns. markers is named only in a map that has the unknown tileset.
struct TilesetImages {
    QString foreground;
    QString background;
    QString markers;
};

struct MapLevel {
    Level level;  // cells outside the map's size are 0
    QString name;
};

// What the reader and the writer of Tiled maps share beyond the map's names:
// the value limits and the wording of places in a message.
inline constexpr int kMaxValue = kValueCount - 1;
inline constexpr int kMaxTileSet = kTileSetSlots - 1;

inline std::unexpected<QString> Fail(QString message) {
    return std::unexpected(std::move(message));
}

// The text in quotes, cut to a length that still fits a message.
QString Quoted(QStringView text);
// "layer "foreground", row 3, column 7" for the cell at index of a layer of that width.
QString CellPlace(QStringView layer, std::size_t index, int width);
// "layer "foreground" has 12 tiles, not 4 x 4": a layer that holds fewer or more.
QString TileCountMismatch(QStringView layer, std::size_t count, int width, int height);
// "layer "foreground" has more than 4 x 4 tiles": one more cell than the layer has.
QString TooManyTiles(QStringView layer, int width, int height);

}  // namespace vorin::tmx
