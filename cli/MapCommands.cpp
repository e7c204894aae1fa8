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

// What to-tmx is asked to do.
struct ToTmxJob {
    QString levelName;
    QString mapName;
    QString graphicsFolder;
    bool tilesetCache = false;  // the pictures go into the user's cache, not beside the map
};

std::expected<ToTmxJob, ExitStatus> ParseToTmxOptions(const QStringList& arguments) {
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
    if (auto parsed = ParseCommand(parser, kToTmxUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const auto files = CheckInputOutput(kToTmxUsage, parser, output, "level file", "-o");
    if (!files) return std::unexpected(files.error());
    return ToTmxJob{files->input, files->output, parser.value(graphicsDir), parser.isSet(cache)};
}

// Where the tileset pictures of a map go, and how the map names them.
struct TilesetOutputs {
    tmx::TilesetImages names;  // as the map names them
    QString tiles;
    QString pieces;
    QString markers;      // written only for a map that has the unknown tileset
    QString cacheFolder;  // made when the pictures are written; empty beside the map
};

// The pictures beside the map (MAP-tiles.png ...) or in the cache folder of the graphics, or
// why they cannot go there.
std::expected<TilesetOutputs, QString> PlanTilesetOutputs(const ToTmxJob& job, int tileSet) {
    TilesetOutputs out;
    if (job.tilesetCache) {
        const auto cached = TilesetCacheFor(job.graphicsFolder, tileSet);
        if (!cached) return std::unexpected(cached.error());
        out = {{cached->tiles, cached->pieces, cached->markers},
               cached->tiles,
               cached->pieces,
               cached->markers,
               cached->folder};
    } else {
        const QFileInfo mapInfo(job.mapName);
        const auto beside = [&](const char* suffix) {
            return mapInfo.completeBaseName() + QLatin1String(suffix);
        };
        out.names = {beside("-tiles.png"), beside("-pieces.png"), beside("-unknown.png")};
        // Spelt as the map's folder is, not cleaned as text: through a link, "link/.." is the
        // link's target's parent, where the map itself lands.
        const QString mapFolder = mapInfo.path();
        const auto inMapFolder = [&](const QString& image) {
            return mapFolder == u'.' ? image : mapFolder + u'/' + image;
        };
        out.tiles = inMapFolder(out.names.foreground);
        out.pieces = inMapFolder(out.names.background);
        out.markers = inMapFolder(out.names.markers);
    }
    // The map names its pictures in UTF-8 text, so a picture's name must be text too.
    if (!NativeFileName(out.names.foreground).isValidUtf8())
        return std::unexpected(
            QStringLiteral("the map would name its tileset picture \"%1\", which is not UTF-8 "
                           "text, and a map holds only UTF-8 (give the map a UTF-8 name)")
                .arg(Printable(out.names.foreground)));
    return out;
}

// Why the map and its pictures cannot be written: one is the level, a graphics file or another
// of them. In the cache every picture counts, written now or not: other maps name them too.
std::optional<QString> ToTmxOutputsProblem(const ToTmxJob& job, const TilesetOutputs& outputs,
                                           bool markers) {
    QStringList paths{job.mapName, outputs.tiles, outputs.pieces};
    if (markers || job.tilesetCache) paths << outputs.markers;
    return SharedFileProblem(paths, QStringList{job.levelName} + GraphicsInputs(job.graphicsFolder),
                             outputs.cacheFolder);
}

// The map's tileset pictures, the markers' only when it has that tileset, then the map.
std::expected<std::vector<OutputFile>, QString> MapFiles(const QString& mapName, const Level& level,
                                                         const QString& name, const Graphics& gfx,
                                                         const TilesetOutputs& outputs,
                                                         bool markers) {
    auto map = tmx::WriteTmx(level, name, TileSetName(level.tileSet),
                             ForegroundTileCount(gfx, level.tileSet), outputs.names);
    if (!map) return std::unexpected(map.error());
    std::vector<std::pair<QString, QImage>> pictureImages{
        {outputs.tiles, ForegroundTilesetImage(gfx, level.tileSet)},
        {outputs.pieces, PiecesTilesetImage(gfx)}};
    if (markers) pictureImages.push_back({outputs.markers, MarkerTilesetImage()});
    std::vector<OutputFile> files;
    for (const auto& [path, image] : pictureImages) {
        auto png = EncodeImagePng(image);
        if (!png) return std::unexpected(QStringLiteral("the tileset pictures could not be made"));
        files.push_back({path, std::move(*png)});
    }
    files.push_back({mapName, std::move(*map)});
    return files;
}

void PrintMapWritten(const ToTmxJob& job, const TilesetOutputs& outputs, bool markers) {
    QStringList pictures{Printable(outputs.tiles), Printable(outputs.pieces)};
    if (markers) pictures << Printable(outputs.markers);
    if (job.tilesetCache)
        PrintLine(QStringLiteral("wrote %1, its tilesets %2 and %3 up to date")
                      .arg(Printable(job.mapName),
                           pictures.sliced(0, pictures.size() - 1).join(u", "), pictures.last()));
    else
        PrintLine(QStringLiteral("wrote %1, %2").arg(Printable(job.mapName), pictures.join(u", ")));
}

// Writes the map and its pictures, all or none: every target is checked before the first is
// replaced, and the cache folder is made only now.
std::expected<void, QString> WriteMapFiles(const ToTmxJob& job, const TilesetOutputs& outputs,
                                           std::vector<OutputFile> files) {
    // Cached pictures that are already up to date stay as they are: they are written again
    // only when the graphics changed, so that Tiled sees no needless change.
    if (job.tilesetCache)
        std::erase_if(files, [&](const OutputFile& f) {
            return f.path != job.mapName && FileHoldsExactly(f.path, f.bytes);
        });
    return WriteOutputFiles(outputs.cacheFolder, files,
                            QStringList{job.levelName} + GraphicsInputs(job.graphicsFolder));
}

ExitStatus ToTmx(const ToTmxJob& job) {
    const auto file = ReadInputLevel(job.levelName);
    if (!file) return Failed(file.error());
    const QString notConverted =
        QStringLiteral("The level \"%1\" was not converted: %2.").arg(Printable(job.levelName));
    const auto outputs = PlanTilesetOutputs(job, file->level.tileSet);
    if (!outputs) return Failed(notConverted.arg(outputs.error()));
    const Level& level = file->level;
    const QString name = Latin1Text(file->facts.name);
    if (auto holds = tmx::CheckTmxLevel(level, name, TileSetName(level.tileSet), outputs->names);
        !holds)
        return Failed(notConverted.arg(holds.error()));

    // The foreground tileset holds the set's tiles as these graphics have them; the marker
    // picture is written only for a map that has the unknown tileset.
    const auto gfx = LoadGraphics(job.graphicsFolder);
    if (!gfx) return Failed(gfx.error());
    const bool markers = tmx::NeedsMarkerTileset(level, ForegroundTileCount(**gfx, level.tileSet));
    if (const auto wrong = ToTmxOutputsProblem(job, *outputs, markers))
        return Failed(notConverted.arg(*wrong));
    auto files = MapFiles(job.mapName, level, name, **gfx, *outputs, markers);
    if (!files) return Failed(notConverted.arg(files.error()));
    if (auto written = WriteMapFiles(job, *outputs, std::move(*files)); !written)
        return Failed(notConverted.arg(written.error()));
    PrintMapWritten(job, *outputs, markers);
    return ExitStatus::Ok;
}

// What from-tmx is asked to do.
struct FromTmxJob {
    QString mapName;
    QString levelName;
    tmx::MapExtras extras = tmx::MapExtras::Ignore;
};

std::expected<FromTmxJob, ExitStatus> ParseFromTmxOptions(const QStringList& arguments) {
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
    if (auto parsed = ParseCommand(parser, kFromTmxUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const auto files = CheckInputOutput(kFromTmxUsage, parser, output, "map", "-o");
    if (!files) return std::unexpected(files.error());
    return FromTmxJob{files->input, files->output,
                      parser.isSet(onlyLevel) ? tmx::MapExtras::Refuse : tmx::MapExtras::Ignore};
}

// The external tilesets of a map, which lie relative to it, as Tiled resolves them; each
// real file is read once, by its canonical path, however the map spells it. Each is an input
// as much as the map, named in a message as the map names it, from the map's folder.
class MapTilesets {
  public:
    explicit MapTilesets(const QString& mapName) : mapDir_(QFileInfo(mapName).dir()) {}

    std::expected<QString, QString> identify(const QString& source) {
        const QString file = mapDir_.filePath(source);
        auto real = CanonicalPath(file);
        if (real) names_.try_emplace(*real, QDir::cleanPath(file));
        return real;
    }

    std::expected<std::vector<std::uint8_t>, QString> read(const QString& file) {
        filesRead_ << file;
        const std::size_t left = kMaxAllTilesetBytes - bytesRead_;
        const auto tsx = ReadRegularFile(file, std::min(kMaxTilesetBytes, left), Oversize::Refuse);
        if (!tsx && tsx.error().kind == FileErrorKind::TooLarge && left < kMaxTilesetBytes)
            return std::unexpected(
                QStringLiteral("the map's external tilesets hold more than the %1 read for a map")
                    .arg(ByteCount(static_cast<std::int64_t>(kMaxAllTilesetBytes))));
        if (!tsx) return std::unexpected(tsx.error().reason);
        bytesRead_ += tsx->size();
        return *tsx;
    }

    const QStringList& filesRead() const { return filesRead_; }
    // The tileset file as the map names it.
    QString nameOf(const QString& file) { return names_[file]; }

  private:
    QDir mapDir_;
    std::map<QString, QString> names_;  // canonical path -> name
    QStringList filesRead_;
    std::size_t bytesRead_ = 0;
};

// Why the level may not be written where the job says, in the words of the editor's save.
std::optional<QString> LevelOutputProblem(const FromTmxJob& job, MapTilesets& tilesets) {
    if (SameFile(job.mapName, job.levelName))
        return NotSaved(OverInputProblem(job.levelName, job.mapName));
    if (const auto tileset = OverwrittenInput(job.levelName, tilesets.filesRead()))
        return NotSaved(OverInputProblem(job.levelName, tilesets.nameOf(*tileset)));
    if (const auto slip = SaveNameSlip(job.levelName)) return NotSaved(*slip);
    return std::nullopt;
}

ExitStatus FromTmx(const FromTmxJob& job) {
    const QString notRead =
        QStringLiteral("The map \"%1\" was not read: %2.").arg(Printable(job.mapName));
    const auto bytes = ReadRegularFile(job.mapName, kMaxMapBytes, Oversize::Refuse);
    if (!bytes) return Failed(notRead.arg(bytes.error().reason));
    MapTilesets tilesets(job.mapName);
    const auto map = tmx::ReadTmx(
        *bytes, [&](const QString& file) { return tilesets.read(file); },
        [&](const QString& source) { return tilesets.identify(source); }, job.extras);
    if (!map) return Failed(notRead.arg(map.error()));

    const auto nameBytes = LevelNameBytes(map->name);
    if (!nameBytes) return Failed(nameBytes.error());
    if (nameBytes->size() > static_cast<qsizetype>(kLevelNameBytes))
        PrintWarning(QStringLiteral("the level name \"%1\" is cut to its first %2 characters, "
                                    "\"%3\", as a level file holds no more")
                         .arg(Printable(map->name))
                         .arg(kLevelNameBytes)
                         .arg(Printable(map->name.left(kLevelNameBytes))));
    if (const auto problem = LevelOutputProblem(job, tilesets)) return Failed(*problem);
    // The editor's own save, every check included; only the editor leaves a trace.
    const auto encoded = SaveLevelFile(map->level, map->name, job.levelName,
                                       QStringList{job.mapName} + tilesets.filesRead());
    if (!encoded) return Failed(encoded.error());
    PrintLine(QStringLiteral("wrote %1 (%2 bytes)")
                  .arg(Printable(job.levelName))
                  .arg(encoded->bytes.size()));
    return ExitStatus::Ok;
}

}  // namespace

extern constinit const CommandRun RunToTmx = RunInTwoSteps<ParseToTmxOptions, ToTmx>;
extern constinit const CommandRun RunFromTmx = RunInTwoSteps<ParseFromTmxOptions, FromTmx>;

}  // namespace vorin::cli
