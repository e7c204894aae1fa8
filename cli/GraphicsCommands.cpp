// export-graphics and build-graphics: the game's graphics as picture sheets a
// paint program opens, and the sheets back as the game's two graphics files.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <expected>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LevelInput.h"
#include "cli/OutputFiles.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/GraphicsSheets.h"
#include "model/Dimensions.h"
#include "model/PalettePicks.h"
#include "render/GraphicsLoader.h"
#include "render/ImagePng.h"
#include "render/Palettes.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin::cli {

namespace {

const CommandUsage kExportUsage{
    "export-graphics", "-o OUTDIR",
    "Writes the game's graphics as picture sheets: one indexed PNG of 16 x 16 cells, ten to a "
    "row, for each tile set (tileset-0.png, ...) and one for the pieces (pieces.png), each pixel "
    "one of the four shades of the template (dass.bmp when it is usable, else the built-in "
    "one), and graphics.json, which lists the sets and keeps what build-graphics needs."};
const CommandUsage kBuildUsage{
    "build-graphics", "MANIFEST -o DIR",
    "Builds main.vrnx.89y and backgraph.89y from a manifest (graphics.json) and its sheets. "
    "Every pixel must be one of the manifest's four shades; a fully transparent pixel counts "
    "as the last shade (white)."};

QString Named(const char* file) {
    return QString::fromLatin1(file);
}

// The template the editor would use in the folder, with a warning that says why
// a dass.bmp there is not used.
BmpTemplate UsableTemplate(const QDir& folder) {
    GraphicsReport report;
    BmpTemplate chosen = ChooseTemplate(folder, report);
    for (const QString& problem : report.problems) PrintWarning(problem);
    return chosen;
}

std::expected<std::vector<std::uint8_t>, QString> ReadInput(const QString& path,
                                                            std::size_t maxBytes,
                                                            Oversize oversize) {
    auto bytes = ReadRegularFile(path, maxBytes, oversize);
    if (!bytes)
        return std::unexpected(
            QStringLiteral("\"%1\" cannot be read: %2").arg(path, bytes.error().reason));
    return std::move(*bytes);
}

// Copies the picture into the preview with its top left corner at (left, top).
void PlaceInPreview(QImage& preview, const QImage& picture, int left, int top) {
    for (int y = 0; y < picture.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), picture.width(),
                    reinterpret_cast<QRgb*>(preview.scanLine(top + y)) + left);
}

// Every tile set's palette, one under the other, then the pieces' palette with the
// last piece in the place after it, which the editor's palette leaves free.
QImage PreviewImage(const Graphics& gfx, int setCount) {
    constexpr int kPitch = kCellPitchTwips / kTwipsPerPixel;  // a picture and the palette's gap
    constexpr int kGap = 8;                                   // between two palettes
    const QColor background(0x80, 0x90, 0xA0);
    const auto paletteHeight = [&](int set) {
        return (gfx.tileCounts[set] / kTilesPerRow + 1) * kPitch;
    };
    std::vector<int> tops;
    int height = 0;
    for (int s = 0; s < setCount; ++s) {
        tops.push_back(height);
        height += paletteHeight(s) + kGap;
    }
    const int piecesTop = height;
    height += (kPieceCount / kPiecesPerRow + 1) * kPitch;
    QImage preview(kPiecesPerRow * kPitch, height, QImage::Format_RGB32);
    preview.fill(background);
    for (int s = 0; s < setCount; ++s) {
        QImage palette(kTilesPerRow * kPitch, paletteHeight(s), QImage::Format_RGB32);
        palette.fill(background);
        DrawTilePalette(gfx, palette, static_cast<std::uint8_t>(s));
        PlaceInPreview(preview, palette, 0, tops[s]);
    }
    QImage pieces = preview.copy(0, piecesTop, preview.width(), preview.height() - piecesTop);
    DrawPiecePalette(gfx, pieces, kPieceSet);
    const QImage& last = gfx.pictures[kPieceCount][kPieceSet];
    if (!last.isNull())
        PlaceInPreview(pieces, last, kPieceCount % kPiecesPerRow * kPitch,
                       kPieceCount / kPiecesPerRow * kPitch);
    PlaceInPreview(preview, pieces, 0, piecesTop);
    return preview;
}

// What an export is asked to do.
struct ExportJob {
    QString graphicsFolder;
    QString outFolder;
};

std::expected<ExportJob, ExitStatus> ParseExportOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output = OutputOption(
        QStringLiteral("The folder to write the sheets and graphics.json into; made when "
                       "missing."),
        QStringLiteral("OUTDIR"));
    const QCommandLineOption graphicsDir = GraphicsOption();
    parser.addOptions({output, graphicsDir});
    if (auto parsed = ParseCommand(parser, kExportUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    if (!parser.positionalArguments().isEmpty())
        return std::unexpected(UsageError(
            kExportUsage,
            QStringLiteral("export-graphics takes no file, only --graphics DIR and -o OUTDIR")));
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return std::unexpected(
            UsageError(kExportUsage, QStringLiteral("no output folder given (-o OUTDIR)")));
    return ExportJob{parser.value(graphicsDir), parser.value(output)};
}

// The bytes of the two graphics files an export reads.
struct GraphicsFileBytes {
    std::vector<std::uint8_t> main;
    std::vector<std::uint8_t> pieces;
};

std::expected<GraphicsFileBytes, QString> ReadGraphicsFiles(const QString& folder) {
    if (const auto fault = GraphicsFolderFault(folder))
        return std::unexpected(
            QStringLiteral("the graphics folder \"%1\" %2").arg(Printable(folder), *fault));
    const QDir dir(folder);
    auto mainBytes = ReadInput(dir.filePath(Named(kMainGraphicsFile)), kMaxMainGraphicsBytes,
                               Oversize::ReadPrefix);
    if (!mainBytes) return std::unexpected(Printable(mainBytes.error()));
    auto pieceBytes =
        ReadInput(dir.filePath(Named(kPieceFile)), kPieceFileBytes, Oversize::ReadPrefix);
    if (!pieceBytes) return std::unexpected(Printable(pieceBytes.error()));
    return GraphicsFileBytes{std::move(*mainBytes), std::move(*pieceBytes)};
}

// What the editor's import makes of the files, with its own words for what it skips.
void WarnOfImportGaps(const MainGraphics& main, const PieceSprites& pieces,
                      std::size_t pieceFileSize) {
    if (main.problem) PrintWarning(Printable(*main.problem));
    if (main.truncated)
        PrintWarning(QStringLiteral("%1 ends early: the missing bytes were read as blank pixels, "
                                    "as the editor reads them.")
                         .arg(Named(kMainGraphicsFile)));
    if (pieces.truncated)
        PrintWarning(QStringLiteral("%1 ends early (%2 of %3 bytes): the pieces past its end are "
                                    "blank, as the editor reads them.")
                         .arg(Named(kPieceFile))
                         .arg(pieceFileSize)
                         .arg(kPieceFileBytes));
}

// The four shades of the folder's template, or the built-in ones when the template's are
// not four shades a sheet can hold.
Shades SheetShades(const QDir& folder) {
    Shades shades = ShadesOf(UsableTemplate(folder));
    if (const auto problem = ShadesProblem(shades)) {
        PrintWarning(QStringLiteral("the template's %1: the built-in shades are used instead.")
                         .arg(*problem));
        shades = ShadesOf(BuiltInTemplate());
    }
    return shades;
}

// The sheets and the manifest, as files of the output folder.
std::expected<std::vector<OutputFile>, QString> ExportFiles(const ExportJob& job,
                                                            const GraphicsFileBytes& bytes,
                                                            const MainGraphics& main,
                                                            const PieceSprites& pieces) {
    // Before the sheets are encoded: a folder that cannot take them is told at once.
    if (const auto problem = FolderProblem(job.outFolder))
        return std::unexpected(Printable(*problem));
    ByteReader headerBytes(bytes.main);
    const MainGraphicsNames names = NamesOf(ReadHeader(headerBytes));
    const Shades shades = SheetShades(QDir(job.graphicsFolder));
    std::vector<QString> setNames;
    for (std::size_t s = 0; s < main.sets.size(); ++s)
        setNames.push_back(TileSetName(static_cast<int>(s)));
    auto exported = ExportGraphicsFiles(main, names, pieces, shades, setNames);
    if (!exported) return std::unexpected(QStringLiteral("a sheet could not be encoded"));
    const QDir out(job.outFolder);
    std::vector<OutputFile> files;
    for (SheetFile& sheet : exported->sheets)
        files.push_back({out.filePath(sheet.name), std::move(sheet.bytes)});
    files.push_back({out.filePath(Named(kManifestFile)), std::move(exported->manifest)});
    return files;
}

ExitStatus Export(const ExportJob& job) {
    const QString notExported = QStringLiteral("The graphics were not exported: %1.");
    const auto bytes = ReadGraphicsFiles(job.graphicsFolder);
    if (!bytes) return Failed(notExported.arg(bytes.error()));
    const MainGraphics main = ParseMainGraphics(bytes->main);
    const PieceSprites pieces = ParsePieces(bytes->pieces);
    WarnOfImportGaps(main, pieces, bytes->pieces.size());
    const auto files = ExportFiles(job, *bytes, main, pieces);
    if (!files) return Failed(notExported.arg(files.error()));
    if (const auto problem =
            OutputsProblem(PathsOf(*files), GraphicsInputs(job.graphicsFolder), job.outFolder))
        return Failed(notExported.arg(Printable(*problem)));
    if (auto written = WriteOutputFiles(job.outFolder, *files, GraphicsInputs(job.graphicsFolder));
        !written)
        return Failed(notExported.arg(Printable(written.error())));
    PrintLine(QStringLiteral("wrote %1 with %2 and the pieces' sheet")
                  .arg(Printable(files->back().path))
                  .arg(Counted(static_cast<std::int64_t>(main.sets.size()), "tile set sheet",
                               "tile set sheets")));
    return ExitStatus::Ok;
}

// What a build is asked to do.
struct BuildJob {
    QString manifestPath;
    QString outFolder;
    ShadeMatch match = ShadeMatch::Exact;
    std::optional<QString> previewPath;
};

// The job of the command line, or the exit status when the command is done already (its
// help, a usage error).
std::expected<BuildJob, ExitStatus> ParseBuildOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output = OutputOption(
        QStringLiteral("The folder to write main.vrnx.89y and backgraph.89y into; made when "
                       "missing."),
        QStringLiteral("DIR"));
    const QCommandLineOption nearest(
        QStringLiteral("nearest"),
        QStringLiteral("Take a pixel that is not one of the four shades for the shade nearest "
                       "to it in lightness, and say how many pixels that moved."));
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        QStringLiteral("Also draw every sprite into a PNG as the editor's palettes show it, "
                       "with the template of DIR (dass.bmp, else the built-in one)."),
        QStringLiteral("OUT.png"));
    parser.addOptions({output, nearest, preview});
    parser.addPositionalArgument(QStringLiteral("MANIFEST"),
                                 QStringLiteral("The manifest, graphics.json."));
    if (auto parsed = ParseCommand(parser, kBuildUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const auto files = CheckInputOutput(kBuildUsage, parser, output, "manifest", "-o DIR");
    if (!files) return std::unexpected(files.error());
    if (parser.isSet(preview) && parser.value(preview).isEmpty())
        return std::unexpected(
            UsageError(kBuildUsage, QStringLiteral("--preview needs a file name")));
    BuildJob job{files->input, files->output,
                 parser.isSet(nearest) ? ShadeMatch::Nearest : ShadeMatch::Exact, std::nullopt};
    if (parser.isSet(preview)) job.previewPath = parser.value(preview);
    return job;
}

// The two files built from the manifest and its sheets; inputs receives every file read.
std::expected<BuiltGraphics, QString> BuildFromManifest(const BuildJob& job, QStringList& inputs) {
    const auto manifest = ReadInput(job.manifestPath, kMaxManifestBytes, Oversize::Refuse);
    if (!manifest) return std::unexpected(manifest.error());
    const QDir manifestDir = QFileInfo(job.manifestPath).dir();
    inputs << job.manifestPath;
    const SheetSource sheets = [&](const QString& name) {
        const QString path = QDir::isAbsolutePath(name) ? name : manifestDir.filePath(name);
        inputs << path;
        auto bytes = ReadRegularFile(path, kMaxSheetBytes, Oversize::Refuse);
        if (!bytes)
            return std::expected<std::vector<std::uint8_t>, QString>(
                std::unexpected(bytes.error().reason));
        return std::expected<std::vector<std::uint8_t>, QString>(std::move(*bytes));
    };
    return BuildGraphicsFiles(*manifest, sheets, job.match);
}

// The artist's files are built as drawn; the warning says what the editor will make of them.
void WarnOfDrawnEmptyPieces(const BuiltGraphics& built) {
    for (const int piece : DrawnEmptyPieces(ParsePieces(built.pieceFile)))
        PrintWarning(
            piece == kEmptyPieceCode
                ? QStringLiteral("piece 0 (the first cell of the pieces' sheet) is not blank: "
                                 "background code 0 is the empty code, so every empty cell "
                                 "shows it when only the background is shown")
                : QStringLiteral("piece 1 (the second cell of the pieces' sheet) is not blank: "
                                 "the middle button stores code 1, so every cell it resets "
                                 "shows it"));
}

// What the editor's palettes show of the built files, with the template of the output folder.
QImage BuiltPreview(const BuildJob& job, const BuiltGraphics& built) {
    // The built files as the editor imports them, pictures in memory; a fresh build leaves
    // the import nothing to report.
    const auto gfx = std::make_unique<Graphics>();
    GraphicsReport unused;
    const ImportedSprites sprites = ImportGraphics(
        *gfx, GraphicsBytes{built.mainFile, built.pieceFile, UsableTemplate(QDir(job.outFolder))},
        unused);
    return PreviewImage(*gfx, static_cast<int>(sprites.sets.size()) - 1);
}

// Why the build cannot go to its folder: it is no folder, or an output is an input or another
// output, by any name.
std::optional<QString> BuildOutputsProblem(const BuildJob& job, const QStringList& outputs,
                                           const QStringList& inputs) {
    if (const auto problem = FolderProblem(job.outFolder)) return problem;
    return OutputsProblem(outputs, inputs, job.outFolder);
}

void PrintMoves(const BuiltGraphics& built) {
    std::int64_t total = 0;
    QStringList each;
    for (const SheetMoves& m : built.moved) {
        total += m.pixels;
        each << QStringLiteral("%1 in \"%2\"").arg(m.pixels).arg(Printable(m.sheet));
    }
    PrintLine(total == 0 ? QStringLiteral("--nearest moved no pixel: every one was a shade")
                         : QStringLiteral("--nearest moved %1 to the nearest shade: %2")
                               .arg(Counted(total, "pixel", "pixels"))
                               .arg(each.join(QStringLiteral(", "))));
}

ExitStatus BuildGraphics(const BuildJob& job) {
    const QString notBuilt = QStringLiteral("The graphics were not built: %1.");
    QStringList inputs;
    auto built = BuildFromManifest(job, inputs);
    if (!built) return Failed(notBuilt.arg(Printable(built.error())));
    WarnOfDrawnEmptyPieces(*built);
    const QDir out(job.outFolder);
    // The preview is drawn with the output folder's template, which it then may not replace.
    if (job.previewPath) inputs << out.filePath(Named(kTemplateFile));
    std::vector<OutputFile> files{{out.filePath(Named(kMainGraphicsFile)), built->mainFile},
                                  {out.filePath(Named(kPieceFile)), built->pieceFile}};
    QStringList outputs = PathsOf(files);
    if (job.previewPath) outputs << *job.previewPath;
    if (const auto problem = BuildOutputsProblem(job, outputs, inputs))
        return Failed(notBuilt.arg(Printable(*problem)));
    // The preview is one of the outputs: written with the graphics files, or none of them is.
    const QImage preview = job.previewPath ? BuiltPreview(job, *built) : QImage();
    if (job.previewPath) {
        // Made in memory: it is saved with the graphics files, all or none.
        auto png = EncodeImagePng(preview);
        if (!png) return Failed(notBuilt.arg(QStringLiteral("the preview could not be encoded")));
        files.push_back({*job.previewPath, std::move(*png)});
    }
    if (auto written = WriteOutputFiles(job.outFolder, files, inputs); !written)
        return Failed(notBuilt.arg(Printable(written.error())));
    PrintLine(QStringLiteral("wrote %1 (%2 bytes) and %3 (%4 bytes)")
                  .arg(Printable(files[0].path))
                  .arg(files[0].bytes.size())
                  .arg(Printable(files[1].path))
                  .arg(files[1].bytes.size()));
    if (job.match == ShadeMatch::Nearest) PrintMoves(*built);
    if (job.previewPath)
        PrintLine(QStringLiteral("wrote %1 (%2 x %3 pixels)")
                      .arg(Printable(*job.previewPath))
                      .arg(preview.width())
                      .arg(preview.height()));
    return ExitStatus::Ok;
}

}  // namespace

extern constinit const CommandRun RunExportGraphics = RunInTwoSteps<ParseExportOptions, Export>;
extern constinit const CommandRun RunBuildGraphics =
    RunInTwoSteps<ParseBuildOptions, BuildGraphics>;

}  // namespace vorin::cli
