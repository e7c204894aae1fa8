#pragma once
// A level as a Tiled map (TMX) and back: the names and numbers that the reader
// (TmxReader.h) and the writer (TmxWriter.h) share. A map has two tile layers,
// "foreground" and "background", each drawn with its own tileset of 196 tiles
// of 16 x 16 pixels: tile v of a tileset stands for cell value v, except that
// background code 0 is written as an empty cell, as the editor shows it. The level's
// name, tile set and kept header values travel as map properties. Pure: bytes
// in, bytes or level out; the caller reads and writes the files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <expected>

#include "formats/LevelCodes.h"
#include "model/Level.h"

namespace vorin::tmx {

inline constexpr int kTileSize = kSpriteSize;  // pixels per side, map and tilesets
// Cell values 0..195, all a level file can store.
inline constexpr int kTilesetTiles = kMaxSingleValue + 1;
inline constexpr int kTilesetColumns = 14;
inline constexpr int kTilesetImageSize = kTileSize * kTilesetColumns;  // 224 x 224 pixels
inline constexpr unsigned kForegroundFirstGid = 1;
inline constexpr unsigned kBackgroundFirstGid = kForegroundFirstGid + kTilesetTiles;  // 197
// What an empty cell (gid 0, left by Tiled's eraser) reads as: the blank tile, and
// background code 0, which the editor draws over the tiles as nothing.
inline constexpr std::uint8_t kEmptyForeground = 0;
inline constexpr std::uint8_t kEmptyBackground = kEmptyPieceCode;

// Names the map uses; a reader finds layers, tilesets and values by them.
inline constexpr char kForegroundLayer[] = "foreground";
inline constexpr char kBackgroundLayer[] = "background";
inline constexpr char kPiecesTilesetName[] = "pieces";
// A tileset property whose value is kForegroundLayer or kBackgroundLayer: it
// marks our two tilesets, so renaming one in Tiled does not lose it.
inline constexpr char kTilesetRoleProperty[] = "vorin-tileset";
inline constexpr char kLevelNameProperty[] = "level-name";       // string, may be absent
inline constexpr char kTileSetProperty[] = "tile-set";           // int 0..9, required
inline constexpr char kHeaderWord1Property[] = "header-word-1";  // int -32768..32767
inline constexpr char kHeaderWord2Property[] = "header-word-2";  // int -32768..32767
inline constexpr char kHeaderByte1Property[] = "header-byte-1";  // int 0..255
inline constexpr char kHeaderByte2Property[] = "header-byte-2";  // int 0..255
inline constexpr char kHeaderByte3Property[] = "header-byte-3";  // int 0..255

// Image file names of the two tilesets, relative to the map. The images are
// 224 x 224 pixels with tile v at column v % 14, row v / 14.
struct TilesetImages {
    QString foreground;
    QString background;
};

struct MapLevel {
    Level level;  // cells outside the map's size are 0
    QString name;
};

// What the reader and the writer of Tiled maps share beyond the map's names:
// the value limits and the wording of places in a message.
inline constexpr int kMaxValue = kTilesetTiles - 1;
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
