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
BmpTemplate ChooseTemplate(const QDir& folder) {
    GraphicsReport report;
    BmpTemplate chosen = ChooseTemplate(folder, report);
    for (const QString& problem : report.problems) PrintWarning(problem);
    return chosen;
}

struct Output {
    QString path;
    std::vector<std::uint8_t> bytes;
};

// All the files or none, in the folder, which is made when missing and goes again when the
// save fails.
std::expected<void, QString> WriteOutputs(const QString& folder, const std::vector<Output>& files) {
    std::vector<FileToWrite> writes;
    for (const Output& f : files) writes.push_back({f.path, f.bytes});
    return cli::WriteOutputs(folder, writes);
}

// Why an output cannot be written: it is an input, or is there and is no file.
std::optional<QString> OutputsProblem(const std::vector<Output>& files, const QStringList& inputs) {
    for (const Output& f : files)
        if (const auto problem = OutputProblem(f.path, inputs)) return problem;
    return std::nullopt;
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

// Every tile set's palette, one under the other, then the pieces' palette with the
// last piece in the place after it, which the editor's palette leaves free.
QImage PreviewImage(const Graphics& gfx, int setCount) {
    constexpr int kPitch = 17;  // a picture and the palette's gap
    constexpr int kGap = 8;     // between two palettes
    constexpr int kPiecesPerRow = 20;
    std::vector<int> tops;
    int height = 0;
    for (int s = 0; s < setCount; ++s) {
        tops.push_back(height);
        height += (gfx.tileCounts[s] / 10 + 1) * kPitch + kGap;
    }
    const int piecesTop = height;
    height += (kPieceCount / kPiecesPerRow + 1) * kPitch;
    QImage preview(kPiecesPerRow * kPitch, height, QImage::Format_RGB32);
    preview.fill(QColor(0x80, 0x90, 0xA0));
    for (int s = 0; s < setCount; ++s) {
        QImage palette(10 * kPitch, (gfx.tileCounts[s] / 10 + 1) * kPitch, QImage::Format_RGB32);
        palette.fill(QColor(0x80, 0x90, 0xA0));
        DrawTilePalette(gfx, palette, static_cast<std::uint8_t>(s));
        for (int y = 0; y < palette.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(palette.constScanLine(y)), palette.width(),
                        reinterpret_cast<QRgb*>(preview.scanLine(tops[s] + y)));
    }
    QImage pieces = preview.copy(0, piecesTop, preview.width(), preview.height() - piecesTop);
    DrawPiecePalette(gfx, pieces, kPieceSet);
    const QImage& last = gfx.pictures[kPieceCount][kPieceSet];
    for (int y = 0; y < last.height() && !last.isNull(); ++y)
        std::copy_n(
            reinterpret_cast<const QRgb*>(last.constScanLine(y)), last.width(),
            reinterpret_cast<QRgb*>(pieces.scanLine(kPieceCount / kPiecesPerRow * kPitch + y)) +
                kPieceCount % kPiecesPerRow * kPitch);
    for (int y = 0; y < pieces.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(pieces.constScanLine(y)), pieces.width(),
                    reinterpret_cast<QRgb*>(preview.scanLine(piecesTop + y)));
    return preview;
}

}  // namespace

int RunExportGraphics(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output = OutputOption(
        QStringLiteral("The folder to write the sheets and graphics.json into; made when "
                       "missing."),
        QStringLiteral("OUTDIR"));
    const QCommandLineOption graphicsDir = GraphicsOption();
    parser.addOptions({output, graphicsDir});
    if (const auto done = ParseCommand(parser, kExportUsage, arguments)) return *done;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(kExportUsage, QStringLiteral("export-graphics takes no file, only "
                                                       "--graphics DIR and -o OUTDIR"));
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return UsageError(kExportUsage, QStringLiteral("no output folder given (-o OUTDIR)"));

    const QString notExported = QStringLiteral("The graphics were not exported: %1.");
    const QString folder = parser.value(graphicsDir);
    if (const auto fault = GraphicsFolderFault(folder))
        return Failed(notExported.arg(
            QStringLiteral("the graphics folder \"%1\" %2").arg(Printable(folder), *fault)));
    const QDir dir(folder);
    const QString mainPath = dir.filePath(Named(kMainGraphicsFile));
    const QString piecePath = dir.filePath(Named(kPieceFile));
    const auto mainBytes = ReadInput(mainPath, kMaxMainGraphicsBytes, Oversize::ReadPrefix);
    if (!mainBytes) return Failed(notExported.arg(Printable(mainBytes.error())));
    const auto pieceBytes = ReadInput(piecePath, kPieceFileBytes, Oversize::ReadPrefix);
    if (!pieceBytes) return Failed(notExported.arg(Printable(pieceBytes.error())));

    // What the editor's import makes of the files, with its own words for what it skips.
    const MainGraphics main = ParseMainGraphics(*mainBytes);
    if (main.problem) PrintWarning(Printable(*main.problem));
    if (main.truncated)
        PrintWarning(QStringLiteral("%1 ends early: the missing bytes were read as blank pixels, "
                                    "as the editor reads them.")
                         .arg(Named(kMainGraphicsFile)));
    const PieceSprites pieces = ParsePieces(*pieceBytes);
    if (pieces.truncated)
        PrintWarning(QStringLiteral("%1 ends early (%2 of %3 bytes): the pieces past its end are "
                                    "blank, as the editor reads them.")
                         .arg(Named(kPieceFile))
                         .arg(pieceBytes->size())
                         .arg(kPieceFileBytes));
    ByteReader headerBytes(*mainBytes);
    const MainGraphicsNames names = NamesOf(ReadHeader(headerBytes));
    Shades shades = ShadesOf(ChooseTemplate(dir));
    if (const auto problem = ShadesProblem(shades)) {
        PrintWarning(QStringLiteral("the template's %1: the built-in shades are used instead.")
                         .arg(*problem));
        shades = ShadesOf(BuiltInTemplate());
    }
    std::vector<QString> setNames;
    for (std::size_t s = 0; s < main.sets.size(); ++s)
        setNames.push_back(TileSetName(static_cast<int>(s)));
    auto exported = ExportGraphicsFiles(main, names, pieces, shades, setNames);

    const QString outFolder = parser.value(output);
    const QStringList inputs = GraphicsInputs(folder);
    if (const auto problem = FolderProblem(outFolder))
        return Failed(notExported.arg(Printable(*problem)));
    std::vector<Output> files;
    if (!exported) return Failed(notExported.arg(QStringLiteral("a sheet could not be encoded")));
    for (SheetFile& sheet : exported->sheets)
        files.push_back({QDir(outFolder).filePath(sheet.name), std::move(sheet.bytes)});
    files.push_back(
        {QDir(outFolder).filePath(Named(kManifestFile)), std::move(exported->manifest)});
    if (const auto problem = OutputsProblem(files, inputs))
        return Failed(notExported.arg(Printable(*problem)));
    if (auto written = WriteOutputs(outFolder, files); !written)
        return Failed(notExported.arg(Printable(written.error())));
    PrintLine(QStringLiteral("wrote %1 with %2 and the pieces' sheet")
                  .arg(Printable(files.back().path))
                  .arg(Counted(static_cast<std::int64_t>(main.sets.size()), "tile set sheet",
                               "tile set sheets")));
    return kExitOk;
}

namespace {

// What a build is asked to do.
struct BuildJob {
    QString manifestPath;
    QString outFolder;
    ShadeMatch match = ShadeMatch::Exact;
    std::optional<QString> previewPath;
};

// The job of the command line, or the exit status when the command is done already (its
// help, a usage error).
std::expected<BuildJob, int> ParseBuildOptions(const QStringList& arguments) {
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
    if (const auto done = ParseCommand(parser, kBuildUsage, arguments))
        return std::unexpected(*done);
    if (const auto wrong = CheckInputOutput(kBuildUsage, parser, output, "manifest", "-o DIR"))
        return std::unexpected(*wrong);
    if (parser.isSet(preview) && parser.value(preview).isEmpty())
        return std::unexpected(
            UsageError(kBuildUsage, QStringLiteral("--preview needs a file name")));
    BuildJob job{parser.positionalArguments().first(), parser.value(output),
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
        *gfx, GraphicsBytes{built.mainFile, built.pieceFile, ChooseTemplate(QDir(job.outFolder))},
        unused);
    return PreviewImage(*gfx, static_cast<int>(sprites.sets.size()) - 1);
}

// Why the build cannot go to its folder: it is no folder, or the preview would replace
// one of the graphics files, by any name.
std::optional<QString> BuildFolderProblem(const BuildJob& job, const std::vector<Output>& files) {
    if (const auto problem = FolderProblem(job.outFolder)) return problem;
    if (!job.previewPath) return std::nullopt;
    for (const Output& f : files)
        if (FileKey(f.path) == FileKey(*job.previewPath))
            return QStringLiteral("the preview would be written over %1").arg(f.path);
    return std::nullopt;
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

int BuildGraphics(const BuildJob& job) {
    const QString notBuilt = QStringLiteral("The graphics were not built: %1.");
    QStringList inputs;
    auto built = BuildFromManifest(job, inputs);
    if (!built) return Failed(notBuilt.arg(Printable(built.error())));
    WarnOfDrawnEmptyPieces(*built);
    const QDir out(job.outFolder);
    // The preview is drawn with the output folder's template, which it then may not replace.
    if (job.previewPath) inputs << out.filePath(Named(kTemplateFile));
    std::vector<Output> files{{out.filePath(Named(kMainGraphicsFile)), built->mainFile},
                              {out.filePath(Named(kPieceFile)), built->pieceFile}};
    if (const auto problem = BuildFolderProblem(job, files))
        return Failed(notBuilt.arg(Printable(*problem)));
    // The preview is one of the outputs: written with the graphics files, or none of them is.
    const QImage preview = job.previewPath ? BuiltPreview(job, *built) : QImage();
    if (job.previewPath) {
        // Made in memory: it is saved with the graphics files, all or none.
        auto png = EncodeImagePng(preview);
        if (!png) return Failed(notBuilt.arg(QStringLiteral("the preview could not be encoded")));
        files.push_back({*job.previewPath, std::move(*png)});
    }
    if (const auto problem = OutputsProblem(files, inputs))
        return Failed(notBuilt.arg(Printable(*problem)));

    if (auto written = WriteOutputs(job.outFolder, files); !written)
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
    return kExitOk;
}

}  // namespace

int RunBuildGraphics(const QStringList& arguments) {
    const auto job = ParseBuildOptions(arguments);
    return job ? BuildGraphics(*job) : job.error();
}

}  // namespace vorin::cli
