// to-tmx and from-tmx: a level as a Tiled map with its tilesets, and back.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <optional>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LevelInput.h"
#include "cli/OutputFiles.h"
#include "cli/TilesetCache.h"
#include "cli/TilesetImages.h"
#include "formats/tiled/TmxReader.h"
#include "formats/tiled/TmxWriter.h"
#include "model/SaveName.h"
#include "render/ImagePng.h"
#include "system/FileNames.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin::cli {

namespace {

// A map as large as a level can be, in Tiled's most long-winded layout (one
// <tile> element per cell), takes about 45 MB; tilesets are small.
constexpr std::size_t kMaxMapBytes = 128u << 20;
constexpr std::size_t kMaxTilesetBytes = 16u << 20;
// What a map's external tilesets may hold together: our two are a few hundred bytes each, and
// a map that names many large files would otherwise be read for as long as it names them.
constexpr std::size_t kMaxAllTilesetBytes = 4 * kMaxTilesetBytes;

const CommandUsage kToTmxUsage{
    "to-tmx", "FILE -o MAP.tmx",
    "Writes the level as a Tiled map: the tile layers \"foreground\" and \"background\", one "
    "16 x 16 tile per cell (background code 0, no piece, as an empty cell), with the tiles of "
    "the level's tile set and the 62 pieces as two tilesets whose pictures are written beside "
    "the map (MAP-tiles.png, MAP-pieces.png; the pieces' white is transparent), or with "
    "--tileset-cache into the user's cache folder, one folder per graphics folder. A value "
    "past the set's tiles or the pieces is a tile of a third tileset, \"unknown\", drawn as "
    "the editor's unknown marker (MAP-unknown.png), in a map whose level holds one."};
const CommandUsage kFromTmxUsage{
    "from-tmx", "MAP.tmx -o FILE",
    "Writes a Tiled map back as a level file, with the editor's own encoder and checks. Reads "
    "CSV and base64 data (plain, zlib or gzip) and external .tsx tilesets. An empty cell "
    "becomes foreground 0 and background 0: the blank tile and no piece. Other layers, "
    "objects and image layers are passed over, unless --only-level refuses a map that "
    "holds any the level would lose."};

struct OutputFile {
    QString path;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

int RunToTmx(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The map file to write."), QStringLiteral("MAP.tmx"));
    const QCommandLineOption graphicsDir = GraphicsOption();
    const QCommandLineOption cache(
        QStringLiteral("tileset-cache"),
        QStringLiteral("Write the tileset pictures into the user's cache folder, where they "
                       "stay when the map's folder goes; the map names them by full path."));
    parser.addOptions({output, graphicsDir, cache});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The level file."));
    if (const auto done = ParseCommand(parser, kToTmxUsage, arguments)) return *done;
    if (const auto wrong = CheckInputOutput(kToTmxUsage, parser, output, "level file", "-o"))
        return *wrong;

    const QString levelName = parser.positionalArguments().first();
    const QString mapName = parser.value(output);
    const auto file = ReadInputLevel(levelName);
    if (!file) return Failed(file.error());
    const QString notConverted =
        QStringLiteral("The level \"%1\" was not converted: %2.").arg(Printable(levelName));

    const QFileInfo mapInfo(mapName);
    const auto beside = [&](const char* suffix) {
        return mapInfo.completeBaseName() + QLatin1String(suffix);
    };
    tmx::TilesetImages images{beside("-tiles.png"), beside("-pieces.png"), beside("-unknown.png")};
    const auto inMapFolder = [&](const QString& image) {
        return QDir::cleanPath(mapInfo.dir().filePath(image));
    };
    QString tilesPath = inMapFolder(images.foreground);
    QString piecesPath = inMapFolder(images.background);
    QString markersPath = inMapFolder(images.markers);
    QString cacheFolder;  // made when the pictures are written
    if (parser.isSet(cache)) {
        const auto cached = TilesetCacheFor(parser.value(graphicsDir), file->level.tileSet);
        if (!cached) return Failed(notConverted.arg(cached.error()));
        cacheFolder = cached->folder;
        images = {cached->tiles, cached->pieces, cached->markers};
        tilesPath = cached->tiles;
        piecesPath = cached->pieces;
        markersPath = cached->markers;
    }
    // The map names its pictures in UTF-8 text, so a picture's name must be text too.
    if (!NativeFileName(images.foreground).isValidUtf8())
        return Failed(notConverted.arg(
            QStringLiteral("the map would name its tileset picture \"%1\", which is not UTF-8 "
                           "text, and a map holds only UTF-8 (give the map a UTF-8 name)")
                .arg(Printable(images.foreground))));
    const QStringList graphicsInputs = GraphicsInputs(parser.value(graphicsDir));
    const auto overwrites = [&](const QString& path) -> std::optional<QString> {
        if (SameFile(levelName, path))
            return QStringLiteral("\"%1\" would be written over the level file").arg(path);
        if (const auto input = OverwrittenInput(path, graphicsInputs))
            return QStringLiteral("\"%1\" would be written over the graphics file \"%2\"")
                .arg(Printable(path), Printable(*input));
        return std::nullopt;
    };
    for (const QString& path : {mapName, tilesPath, piecesPath})
        if (const auto wrong = overwrites(path)) return Failed(notConverted.arg(*wrong));
    const LevelFileFacts& loaded = file->facts;
    const Level& level = file->level;
    const QString name = Latin1Text(loaded.name);
    const QString tileSetName = TileSetName(level.tileSet);
    if (auto holds = tmx::CheckTmxLevel(level, name, tileSetName, images); !holds)
        return Failed(notConverted.arg(holds.error()));

    // The foreground tileset holds the set's tiles as these graphics have them; the marker
    // picture is written only for a map that has the unknown tileset.
    const auto gfx = LoadGraphics(parser.value(graphicsDir));
    if (!gfx) return Failed(gfx.error());
    const int foregroundTiles = ForegroundTileCount(**gfx, level.tileSet);
    const bool markers = tmx::NeedsMarkerTileset(level, foregroundTiles);
    if (markers)
        if (const auto wrong = overwrites(markersPath)) return Failed(notConverted.arg(*wrong));
    auto map = tmx::WriteTmx(level, name, tileSetName, foregroundTiles, images);
    if (!map) return Failed(notConverted.arg(map.error()));
    std::vector<std::pair<QString, QImage>> pictureImages{
        {tilesPath, ForegroundTilesetImage(**gfx, level.tileSet)},
        {piecesPath, PiecesTilesetImage(**gfx)}};
    if (markers) pictureImages.push_back({markersPath, MarkerTilesetImage()});
    std::vector<OutputFile> files;
    for (const auto& [path, image] : pictureImages) {
        auto png = EncodeImagePng(image);
        if (!png)
            return Failed(
                notConverted.arg(QStringLiteral("the tileset pictures could not be made")));
        files.push_back({path, std::move(*png)});
    }
    files.push_back({mapName, std::move(*map)});
    // Cached pictures that are already up to date stay as they are: they are written again
    // only when the graphics changed, so that Tiled sees no needless change.
    if (parser.isSet(cache))
        std::erase_if(files, [&](const OutputFile& f) {
            return f.path != mapName && FileHoldsExactly(f.path, f.bytes);
        });
    // All of them or none: every target is checked before the first is replaced, and the
    // cache folder is made only now.
    std::vector<FileToWrite> writes;
    for (const OutputFile& f : files) writes.push_back({f.path, f.bytes});
    if (auto written = WriteOutputs(cacheFolder, writes); !written)
        return Failed(notConverted.arg(written.error()));
    QStringList pictures{Printable(tilesPath), Printable(piecesPath)};
    if (markers) pictures << Printable(markersPath);
    if (parser.isSet(cache))
        PrintLine(QStringLiteral("wrote %1, its tilesets %2 and %3 up to date")
                      .arg(Printable(mapName), pictures.sliced(0, pictures.size() - 1).join(u", "),
                           pictures.last()));
    else
        PrintLine(QStringLiteral("wrote %1, %2").arg(Printable(mapName), pictures.join(u", ")));
    return kExitOk;
}

int RunFromTmx(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The level file to write."), QStringLiteral("FILE"));
    const QCommandLineOption onlyLevel(
        QStringLiteral("only-level"),
        QStringLiteral("Refuse a map that holds more than the level keeps: a layer with tiles "
                       "besides foreground and background, an object, an image layer's "
                       "picture."));
    parser.addOptions({output, onlyLevel});
    parser.addPositionalArgument(QStringLiteral("MAP.tmx"), QStringLiteral("The Tiled map."));
    if (const auto done = ParseCommand(parser, kFromTmxUsage, arguments)) return *done;
    if (const auto wrong = CheckInputOutput(kFromTmxUsage, parser, output, "map", "-o"))
        return *wrong;

    const QString mapName = parser.positionalArguments().first();
    const QString levelName = parser.value(output);
    const QString notRead =
        QStringLiteral("The map \"%1\" was not read: %2.").arg(Printable(mapName));
    const auto bytes = ReadRegularFile(mapName, kMaxMapBytes, Oversize::Refuse);
    if (!bytes) return Failed(notRead.arg(bytes.error().reason));

    // External tilesets lie relative to the map, as Tiled resolves them; each real file is
    // read once, by its canonical path, however the map spells it. Each is an input as much
    // as the map, named in a message as the map names it, from the map's folder.
    const QDir mapDir = QFileInfo(mapName).dir();
    std::map<QString, QString> tilesetNames;  // canonical path -> name
    const tmx::TilesetIdentifier identify = [&](const QString& source) {
        const QString file = mapDir.filePath(source);
        auto real = CanonicalPath(file);
        if (real) tilesetNames.try_emplace(*real, QDir::cleanPath(file));
        return real;
    };
    QStringList tilesetsRead;
    std::size_t tilesetBytes = 0;
    const tmx::TilesetSourceReader readTsx =
        [&](const QString& file) -> std::expected<std::vector<std::uint8_t>, QString> {
        tilesetsRead << file;
        const std::size_t left = kMaxAllTilesetBytes - tilesetBytes;
        const auto tsx = ReadRegularFile(file, std::min(kMaxTilesetBytes, left), Oversize::Refuse);
        if (!tsx && tsx.error().kind == FileErrorKind::TooLarge && left < kMaxTilesetBytes)
            return std::unexpected(
                QStringLiteral("the map's external tilesets hold more than the %1 read for a map")
                    .arg(ByteCount(static_cast<std::int64_t>(kMaxAllTilesetBytes))));
        if (!tsx) return std::unexpected(tsx.error().reason);
        tilesetBytes += tsx->size();
        return *tsx;
    };
    const auto map =
        tmx::ReadTmx(*bytes, readTsx, identify,
                     parser.isSet(onlyLevel) ? tmx::MapExtras::Refuse : tmx::MapExtras::Ignore);
    if (!map) return Failed(notRead.arg(map.error()));

    const auto nameBytes = LevelNameBytes(map->name);
    if (!nameBytes) return Failed(nameBytes.error());
    if (nameBytes->size() > static_cast<qsizetype>(kLevelNameBytes))
        PrintWarning(QStringLiteral("the level name \"%1\" is cut to its first %2 characters, "
                                    "\"%3\", as a level file holds no more")
                         .arg(Printable(map->name))
                         .arg(kLevelNameBytes)
                         .arg(Printable(map->name.left(kLevelNameBytes))));
    if (SameFile(mapName, levelName))
        return Failed(
            NotSaved(QStringLiteral("\"%1\" is the map itself").arg(Printable(levelName))));
    if (const auto tileset = OverwrittenInput(levelName, tilesetsRead))
        return Failed(
            NotSaved(QStringLiteral("\"%1\" would be written over the tileset file \"%2\"")
                         .arg(Printable(levelName), Printable(tilesetNames[*tileset]))));
    // The editor's own save, every check included; only the editor leaves a trace.
    if (const auto slip = SaveNameSlip(levelName)) return Failed(NotSaved(*slip));
    const auto encoded = SaveLevelFile(map->level, map->name, levelName);
    if (!encoded) return Failed(encoded.error());
    PrintLine(
        QStringLiteral("wrote %1 (%2 bytes)").arg(Printable(levelName)).arg(encoded->bytes.size()));
    return kExitOk;
}

}  // namespace vorin::cli
