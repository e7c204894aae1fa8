#include "render/GraphicsLoader.h"

#include <memory>

#include "formats/GraphicsFiles.h"
#include "formats/SpriteConvert.h"
#include "system/RegularFile.h"

namespace vorin {

namespace {

QString Name(const char* file) {
    return QString::fromLatin1(file);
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
};

void PlanTileSets(SpriteScratch& st, const QDir& workDir, ScratchTrace& trace, ImportPlan& plan,
                  GraphicsReport& report) {
    const QString noTiles = QStringLiteral("the tile sets have no pictures.");
    const auto bytes =
        ReadGraphicsFile(workDir, kMainGraphicsFile, kMaxMainGraphicsBytes, noTiles, report);
    if (!bytes) return;
    const MainGraphics graphics = ParseMainGraphics(*bytes, trace);
    for (std::size_t s = 0; s < graphics.sets.size(); ++s) {
        const TileSetSprites& set = graphics.sets[s];
        // Each set overwrites the planes from sprite 0 on; later slots keep what was there.
        for (int n = 0; n < set.count; ++n) {
            st.tilePlaneA[n] = set.planeA[n];
            st.tilePlaneB[n] = set.planeB[n];
        }
        ConvertTileSprites(st, set.count);
        plan.sets.push_back({static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(set.count - 1),
                             st.pixelBuffer});
    }
    if (graphics.problem) plan.tileSetNotes << *graphics.problem;
    if (graphics.sets.empty() && !graphics.problem) {
        plan.tileSetNotes << (graphics.truncated
                                  ? QStringLiteral("%1 ends before its first tile set: %2")
                                  : QStringLiteral("%1 holds no tile set: %2"))
                                 .arg(Name(kMainGraphicsFile), noTiles);
    } else if (graphics.truncated) {
        plan.tileSetNotes << QStringLiteral(
                                 "%1 ends early: the missing bytes of its last tile set "
                                 "were read as blank pixels.")
                                 .arg(Name(kMainGraphicsFile));
    }
}

void PlanPieces(SpriteScratch& st, const QDir& workDir, ImportPlan& plan, GraphicsReport& report) {
    const auto bytes = ReadGraphicsFile(workDir, kPieceFile, kPieceFileBytes,
                                        QStringLiteral("the background pieces are blank."), report);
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
    for (int n = 0; n < kPieceCount; ++n) {
        st.piecePlaneA[n] = pieces.planeA[n];
        st.piecePlaneB[n] = pieces.planeB[n];
    }
    ConvertPieceSprites(st, kPieceCount);
    plan.sets.push_back({kPieceSet, kPieceCount - 1, st.pixelBuffer});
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

std::int16_t ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                            ImportedSprites& sprites) {
    sprites.bitmapTemplate = ChooseTemplate(workDir, report);
    // The files are read and every set converted first, then the pictures of all sets are made.
    const auto scratch = std::make_unique<SpriteScratch>();
    ImportPlan plan;
    PlanTileSets(*scratch, workDir, sprites.trace, plan, report);
    PlanPieces(*scratch, workDir, plan, report);
    const std::vector<std::int16_t> built =
        BuildSetPictures(gfx, sprites.bitmapTemplate, plan.sets);
    for (std::size_t i = 0; i < plan.sets.size(); ++i) {
        const ConvertedSet& set = plan.sets[i];
        if (set.set == kPieceSet) {
            report.problems << plan.tileSetNotes << plan.pieceNotes;
            if (built[i] == -1)
                gfx.tileCounts[kPieceSet] = kPieceCount;
            else
                report.problems << QStringLiteral(
                    "The pictures of the background pieces could not be loaded from their "
                    "bitmaps.");
        } else if (built[i] == -1) {
            gfx.tileCounts[set.set] = static_cast<std::uint8_t>(set.last + 1);
        } else {
            report.problems << QStringLiteral(
                                   "The pictures of tile set %1 could not be loaded from "
                                   "their bitmaps.")
                                   .arg(set.set);
        }
    }
    sprites.sets = std::move(plan.sets);
    return -1;
}

std::int16_t ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report) {
    ImportedSprites unused;
    return ImportGraphics(gfx, workDir, report, unused);
}

}  // namespace vorin
