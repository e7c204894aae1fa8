#include "render/GraphicsLoader.h"

#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/SpriteConvert.h"
#include "system/RegularFile.h"

namespace vorin {

namespace {

QString Name(const char* file) {
    return QString::fromLatin1(file);
}

QString NoTiles() {
    return QStringLiteral("the tile sets have no pictures.");
}

QString NoPieces() {
    return QStringLiteral("the background pieces are blank.");
}

// The bytes of a graphics file, or nothing with the report line that says so.
// Never creates the file.
// Only what the import can use is read; the rest of a longer file is ignored.
std::optional<std::vector<std::uint8_t>> ReadGraphicsFile(const QDir& workDir, const char* file,
                                                          std::size_t usable,
                                                          const QString& consequence,
                                                          GraphicsReport& report) {
    const QString path = workDir.filePath(Name(file));
    auto bytes = ReadRegularFile(path, usable, Oversize::ReadPrefix);
    if (!bytes) {
        report.fileUnread = true;
        if (bytes.error().kind == FileErrorKind::Missing)
            report.problems << QStringLiteral("%1 is missing: %2").arg(Name(file), consequence);
        else
            report.problems << QStringLiteral("%1 cannot be read (%2): %3")
                                   .arg(Name(file), bytes.error().reason, consequence);
        return std::nullopt;
    }
    if (bytes->empty()) {
        report.fileUnread = true;
        report.problems << QStringLiteral("%1 is empty: %2").arg(Name(file), consequence);
        return std::nullopt;
    }
    return std::move(*bytes);
}

// What the two files give before any picture is built: the sets to build, and
// what to say about each file, in the order the report lists it.
struct ImportPlan {
    std::vector<ConvertedSet> sets;
    QStringList tileSetNotes;  // after the lines of the sets whose pictures failed
    QStringList pieceNotes;
    std::optional<std::int16_t> lastWordRead;
};

void PlanTileSets(const std::vector<std::uint8_t>& bytes, ImportPlan& plan) {
    const MainGraphics graphics = ParseMainGraphics(bytes);
    plan.lastWordRead = graphics.lastWordRead;
    for (std::size_t s = 0; s < graphics.sets.size(); ++s) {
        const TileSetSprites& set = graphics.sets[s];
        ConvertedSet& converted = plan.sets.emplace_back(ConvertedSet{
            static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(set.count - 1), {}});
        ConvertSprites(set.planeA, set.planeB, set.count, converted.pixels);
    }
    if (graphics.problem) plan.tileSetNotes << *graphics.problem;
    if (graphics.sets.empty() && !graphics.problem) {
        plan.tileSetNotes << (graphics.truncated
                                  ? QStringLiteral("%1 ends before its first tile set: %2")
                                  : QStringLiteral("%1 holds no tile set: %2"))
                                 .arg(Name(kMainGraphicsFile), NoTiles());
    } else if (graphics.truncated) {
        plan.tileSetNotes << QStringLiteral(
                                 "%1 ends early: the missing bytes of its last tile set "
                                 "were read as blank pixels.")
                                 .arg(Name(kMainGraphicsFile));
    }
}

void PlanPieces(const std::optional<std::vector<std::uint8_t>>& bytes, ImportPlan& plan) {
    // Without the file the pieces are blank, as 62 sprites of zero words would be.
    const PieceSprites pieces = ParsePieces(bytes ? std::span<const std::uint8_t>(*bytes)
                                                  : std::span<const std::uint8_t>());
    if (bytes && pieces.truncated)
        plan.pieceNotes << QStringLiteral(
                               "%1 ends early (%2 of %3 bytes): the pieces past its "
                               "end are blank.")
                               .arg(Name(kPieceFile))
                               .arg(bytes->size())
                               .arg(kPieceFileBytes);
    ConvertedSet& converted = plan.sets.emplace_back(ConvertedSet{kPieceSet, kPieceCount - 1, {}});
    ConvertSprites(pieces.planeA, pieces.planeB, kPieceCount, converted.pixels);
}

// The tile sets of an import's sets, which hold the pieces last.
std::span<const ConvertedSet> TileSetsOf(std::span<const ConvertedSet> sets) {
    return sets.first(sets.size() - 1);
}

// Whether each set's pictures were made, or with TilePictures::Later would be; the
// pieces' are made in either case.
std::vector<bool> BuildPictures(Graphics& gfx, const BmpTemplate& t,
                                std::span<const ConvertedSet> sets, TilePictures tiles) {
    if (tiles == TilePictures::Now) return BuildSetPictures(gfx, t, sets);
    std::vector<bool> built = SetPicturesBuildable(t, TileSetsOf(sets));
    built.push_back(BuildSetPictures(gfx, t, sets.last(1)).front());
    return built;
}

}  // namespace

BmpTemplate ChooseTemplate(const QDir& workDir, GraphicsReport& report) {
    const QString path = workDir.filePath(Name(kTemplateFile));
    const auto bytes = ReadRegularFile(path, kMaxTemplateBytes, Oversize::ReadPrefix);
    if (!bytes && bytes.error().kind == FileErrorKind::Missing) return BuiltInTemplate();
    const std::optional<QString> problem =
        bytes ? TemplateProblem(*bytes) : std::optional<QString>(bytes.error().reason);
    if (problem) {
        report.problems << QStringLiteral(
                               "%1 cannot serve as the template bitmap (%2): the "
                               "built-in template is used instead.")
                               .arg(Name(kTemplateFile), *problem);
        return BuiltInTemplate();
    }
    return ReadBmpTemplate(*bytes);
}

GraphicsBytes ReadGraphicsFolder(const QDir& workDir, GraphicsReport& report) {
    GraphicsBytes files;
    files.bitmapTemplate = ChooseTemplate(workDir, report);
    files.mainFile =
        ReadGraphicsFile(workDir, kMainGraphicsFile, kMaxMainGraphicsBytes, NoTiles(), report);
    files.pieceFile = ReadGraphicsFile(workDir, kPieceFile, kPieceFileBytes, NoPieces(), report);
    return files;
}

ImportedSprites ImportGraphics(Graphics& gfx, const GraphicsBytes& files, GraphicsReport& report,
                               TilePictures tiles) {
    // Every set is converted first, then the pictures of all sets are made.
    ImportPlan plan;
    if (files.mainFile) PlanTileSets(*files.mainFile, plan);
    PlanPieces(files.pieceFile, plan);
    const std::vector<bool> built = BuildPictures(gfx, files.bitmapTemplate, plan.sets, tiles);
    for (std::size_t i = 0; i < plan.sets.size(); ++i) {
        const ConvertedSet& set = plan.sets[i];
        if (set.set == kPieceSet) report.problems << plan.tileSetNotes << plan.pieceNotes;
        if (built[i]) {
            gfx.tileCounts[set.set] = static_cast<std::uint8_t>(set.last + 1);
        } else if (set.set == kPieceSet) {
            report.problems << QStringLiteral(
                "The pictures of the background pieces could not be made from their sprites.");
        } else {
            report.problems << QStringLiteral(
                                   "The pictures of tile set %1 could not be made from its "
                                   "sprites.")
                                   .arg(set.set);
        }
    }
    return {files.bitmapTemplate, std::move(plan.sets), plan.lastWordRead};
}

ImportedSprites ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                               TilePictures tiles) {
    return ImportGraphics(gfx, ReadGraphicsFolder(workDir, report), report, tiles);
}

void BuildTileSetPictures(Graphics& gfx, const ImportedSprites& sprites) {
    BuildSetPictures(gfx, sprites.bitmapTemplate, TileSetsOf(sprites.sets));
}

}  // namespace vorin
