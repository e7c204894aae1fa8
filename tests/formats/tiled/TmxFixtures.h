#pragma once
// The maps and levels the Tiled map tests share: the fixture level every map under data/
// holds (the maps came out of Tiled 1.8), and a map as the writer lays it out.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/tiled/TmxReader.h"
#include "formats/tiled/TmxWriter.h"

namespace vorin::tmx {

inline const TilesetImages kImages{"forest.png", "pieces.png", "unknown.png"};

inline QString DataPath(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/") + name);
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Reads external tilesets from data/, as the command reads them beside the map.
inline std::expected<QByteArray, QString> DataTsx(const QString& source) {
    QFile file(DataPath(source));
    if (!file.open(QIODevice::ReadOnly)) return std::unexpected(file.errorString());
    return file.readAll();
}

inline std::expected<QByteArray, QString> NoTsx(const QString&) {
    return std::unexpected(QStringLiteral("no tilesets here"));
}

// The tests hold their maps and tilesets as Qt's bytes; the reader takes them as the bytes
// they are.
template <typename Reader>
TilesetSourceReader AsTsxReader(Reader reader) {
    return [reader](const QString& source) -> std::expected<std::vector<std::uint8_t>, QString> {
        const auto bytes = reader(source);
        if (!bytes) return std::unexpected(bytes.error());
        return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    };
}
template <typename Reader, typename... Rest>
auto ReadTmx(const std::vector<std::uint8_t>& map, Reader&& readTsx, Rest&&... rest) {
    return tmx::ReadTmx(std::span<const std::uint8_t>(map), AsTsxReader(readTsx),
                        std::forward<Rest>(rest)...);
}
template <typename Reader, typename... Rest>
auto ReadTmx(const QByteArray& map, Reader&& readTsx, Rest&&... rest) {
    return ReadTmx(std::vector<std::uint8_t>(map.begin(), map.end()), readTsx,
                   std::forward<Rest>(rest)...);
}

// A map the writer made, as text.
inline std::string MapText(const std::vector<std::uint8_t>& map) {
    return std::string(map.begin(), map.end());
}

// An empty level of the given size.
inline std::unique_ptr<Level> NewLevel(int rows, int cols) {
    auto level = std::make_unique<Level>();
    level->lastRow = static_cast<std::int16_t>(rows - 1);
    level->lastCol = static_cast<std::int16_t>(cols - 1);
    return level;
}

// The level every map in data/ holds: 5 columns, 4 rows, values up to 195.
inline std::unique_ptr<Level> FixtureLevel() {
    constexpr std::uint8_t fg[4][5] = {{195, 117, 119, 114, 176},
                                       {5, 68, 81, 37, 85},
                                       {150, 111, 195, 175, 86},
                                       {180, 10, 191, 14, 129}};
    constexpr std::uint8_t bg[4][5] = {{195, 107, 175, 7, 166},
                                       {27, 140, 135, 51, 122},
                                       {114, 119, 66, 49, 96},
                                       {121, 150, 91, 125, 48}};
    auto level = NewLevel(4, 5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            level->foreground[r][c] = fg[r][c];
            level->background[r][c] = bg[r][c];
        }
    level->tileSet = 2;
    level->headerWords = {-2, 300};
    level->headerBytes[0] = 7;
    level->headerBytes[2] = 255;
    return level;
}

// A map as WriteTmx lays it out, twelve tiles in the set: foreground 100 and 195 and
// background 195 are tiles of the markers' tileset.
inline constexpr char kWrittenMap[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="3" nextobjectid="1">
 <properties>
  <property name="header-byte-1" type="int" value="1"/>
  <property name="header-byte-2" type="int" value="2"/>
  <property name="header-byte-3" type="int" value="255"/>
  <property name="header-word-1" type="int" value="-32768"/>
  <property name="header-word-2" type="int" value="32767"/>
  <property name="level-name" value="a&lt;&amp;&quot;b"/>
  <property name="tile-set" type="int" value="9"/>
 </properties>
 <tileset firstgid="1" name="Castle" tilewidth="16" tileheight="16" tilecount="12" columns="10">
  <properties>
   <property name="vorin-tileset" value="foreground"/>
  </properties>
  <image source="tiles 5.png" width="160" height="32"/>
 </tileset>
 <tileset firstgid="13" name="pieces" tilewidth="16" tileheight="16" tilecount="62" columns="31">
  <properties>
   <property name="vorin-tileset" value="background"/>
  </properties>
  <image source="pieces.png" width="496" height="32"/>
 </tileset>
 <tileset firstgid="75" name="unknown" tilewidth="16" tileheight="16" tilecount="196" columns="14">
  <properties>
   <property name="vorin-tileset" value="unknown"/>
  </properties>
  <image source="unknown.png" width="224" height="224"/>
 </tileset>
 <layer id="1" name="foreground" width="3" height="2">
  <data encoding="csv">
1,2,270,
175,1,8
</data>
 </layer>
 <layer id="2" name="background" width="3" height="2">
  <data encoding="csv">
0,74,270,
14,15,16
</data>
 </layer>
</map>
)";

// The level of kWrittenMap.
inline std::unique_ptr<Level> WrittenLevel() {
    auto level = NewLevel(2, 3);
    level->foreground[0] = {0, 1, 195};
    level->foreground[1] = {100, 0, 7};
    level->background[0] = {0, 61, 195};
    level->background[1] = {1, 2, 3};
    level->tileSet = 9;
    level->headerWords = {-32768, 32767};
    level->headerBytes[0] = 1;
    level->headerBytes[1] = 2;
    level->headerBytes[2] = 255;
    return level;
}

}  // namespace vorin::tmx
