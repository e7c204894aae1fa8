// render: the whole level as one PNG, drawn exactly as the editor draws its view.

#include <QCommandLineParser>
#include <QDir>
#include <expected>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LevelInput.h"
#include "cli/OutputFiles.h"
#include "cli/ProgressBar.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/PngImage.h"
#include "model/Dimensions.h"
#include "render/LevelRender.h"
#include "render/PngRows.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin::cli {

namespace {

const CommandUsage kRenderUsage{
    "render", "FILE -o OUT.png",
    "Draws the whole level into a PNG as the editor draws its view: each cell's foreground "
    "tile, then over it the piece of its background code, ANDed with the tile; a code of 0 "
    "draws no piece, and a value without a picture is drawn as the editor's \"unknown\" marker, "
    "not ANDed. With --layers bg every piece is drawn alone, that of code 0 too. Cells lie edge "
    "to edge, 16 pixels each, unless --grid is given. A picture may have at most 68,072 x "
    "68,072 pixels, the largest level at scale 4 with the grid."};

// The most pixels a render draws: any level at scale 4 with the grid (1001 cells of 17
// pixels and a closing line, times 4, a side), a poster of the largest level. Beyond it a
// slip of --scale would write for hours and fill the disk.
constexpr std::int64_t kMaxRenderSide = (kLayerDim * (kSpriteSize + 1) + 1) * 4;
constexpr std::int64_t kMaxRenderPixels = kMaxRenderSide * kMaxRenderSide;
static_assert(kMaxRenderSide == 68'072, "the help text names the limit");

// What a render is asked to do.
struct RenderJob {
    QString levelName;
    QString outName;
    QString graphicsFolder;
    RenderOptions options;
};

// The job of the command line, or the exit status when the command is done already (its
// help, a usage error).
std::expected<RenderJob, ExitStatus> ParseRenderOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output =
        OutputOption(QStringLiteral("The PNG file to write."), QStringLiteral("OUT.png"));
    const QCommandLineOption layers(
        QStringLiteral("layers"),
        QStringLiteral("both (default), fg or bg: one layer alone, as the editor draws it when "
                       "the other layer's box is cleared."),
        QStringLiteral("both|fg|bg"), QStringLiteral("both"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Draw every pixel N x N times (default 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption grid(
        QStringLiteral("grid"),
        QStringLiteral("Draw the editor's cell grid: a black line between cells."));
    const QCommandLineOption graphicsDir = GraphicsOption();
    parser.addOptions({output, layers, scale, grid, graphicsDir});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The level file."));
    if (auto parsed = ParseCommand(parser, kRenderUsage, arguments); !parsed)
        return std::unexpected(parsed.error());
    const auto files = CheckInputOutput(kRenderUsage, parser, output, "level file", "-o OUT.png");
    if (!files) return std::unexpected(files.error());

    RenderJob job{files->input, files->output, parser.value(graphicsDir), {}};
    const QString layerText = parser.value(layers);
    if (layerText == u"fg")
        job.options.layers = RenderLayers::Foreground;
    else if (layerText == u"bg")
        job.options.layers = RenderLayers::Background;
    else if (layerText != u"both")
        return std::unexpected(UsageError(
            kRenderUsage,
            QStringLiteral("--layers takes both, fg or bg, not '%1'").arg(Printable(layerText))));
    bool scaleOk = false;
    job.options.scale = parser.value(scale).toInt(&scaleOk);
    if (!scaleOk || job.options.scale < 1)
        return std::unexpected(
            UsageError(kRenderUsage, QStringLiteral("--scale takes a whole number of 1 or "
                                                    "more, not '%1'")
                                         .arg(Printable(parser.value(scale)))));
    job.options.grid = parser.isSet(grid);
    return job;
}

// Why the level is not drawn at all: the picture would be written over it or over the
// graphics it is drawn with, or be too large.
std::optional<QString> RenderRefusal(const RenderJob& job, const RenderSize& size) {
    const QString levelName = Printable(job.levelName);
    if (const auto input = OverwrittenInput(
            job.outName, QStringList{job.levelName} + GraphicsInputs(job.graphicsFolder)))
        return QStringLiteral("The level \"%1\" was not rendered: %2.")
            .arg(levelName, OverInputProblem(job.outName, *input));
    if (size.width <= kMaxPngWriteSide && size.height <= kMaxPngWriteSide &&
        size.width * size.height <= kMaxRenderPixels)
        return std::nullopt;
    return QStringLiteral(
               "The level \"%1\" was not rendered: at scale %2 its picture "
               "would be %3 x %4 pixels, more than the %5 (%6 x %6, the "
               "largest level at scale 4 with the grid) that a render "
               "draws.")
        .arg(levelName)
        .arg(job.options.scale)
        .arg(size.width)
        .arg(size.height)
        .arg(kMaxRenderPixels)
        .arg(kMaxRenderSide);
}

// The PNG writer with its bytes going into the stream of a safe save; a failed write gives
// the stream's own reason.
std::expected<std::unique_ptr<PngRowWriter>, QString> StartPng(SafeFileStream& out, int width,
                                                               int height,
                                                               std::span<const QRgb> palette) {
    return PngRowWriter::Start(
        [&out](std::span<const std::uint8_t> bytes) -> std::optional<QString> {
            if (auto written = out.write(bytes); !written) return written.error();
            return std::nullopt;
        },
        width, height, palette);
}

// Draws the rows into the PNG: as indices straight from the cells' blocks when the picture
// has a palette, otherwise as 32-bit pixels turned into RGB.
IndexRowsEnd DrawRows(PngRowWriter& png, const RenderJob& job, const Level& level,
                      const Graphics& gfx, const RenderSize& size, std::span<const QRgb> palette) {
    ProgressBar bar(QStringLiteral("rendering"), level.lastRow + 1);
    const auto progress = [&](int rowsDone) { bar.update(rowsDone); };
    if (!palette.empty() && DrawnFromSprites(gfx, level.tileSet, job.options))
        return RenderLevelIndexRows(
            level, gfx, job.options, palette,
            [&png](const std::uint8_t* indices) { return png.writeRow(indices); }, progress);
    ScaledRows rows(png, static_cast<int>(size.width / job.options.scale), job.options.scale,
                    palette);
    std::expected<void, ScaledRows::Fault> taken;
    RenderLevelRows(
        level, gfx, job.options,
        [&](const QRgb* pixels) {
            taken = rows.write(pixels);
            return taken.has_value();
        },
        progress);
    if (taken) return IndexRowsEnd::Done;
    return taken.error() == ScaledRows::Fault::OutsidePalette ? IndexRowsEnd::OutsidePalette
                                                              : IndexRowsEnd::Stopped;
}

// Draws the level row by row into the PNG of a safe save, which replaces the old file only
// once every row is written.
std::expected<void, QString> WriteRender(const RenderJob& job, const Level& level,
                                         const Graphics& gfx, const RenderSize& size) {
    auto out =
        SafeFileStream::Open(job.outName, nullptr, Existing::Replace,
                             QStringList{job.levelName} + GraphicsInputs(job.graphicsFolder));
    if (!out) return std::unexpected(out.error());
    const std::vector<QRgb> palette =
        RenderColours(gfx, level.tileSet, job.options).value_or(std::vector<QRgb>{});
    auto png =
        StartPng(**out, static_cast<int>(size.width), static_cast<int>(size.height), palette);
    if (!png) return std::unexpected(png.error());
    const IndexRowsEnd drawn = DrawRows(**png, job, level, gfx, size, palette);
    // The palette holds every colour the drawing can make; a miss is a fault of ours.
    if (drawn == IndexRowsEnd::OutsidePalette)
        return std::unexpected(QStringLiteral(
            "a colour was drawn that its palette does not hold (a fault of vorin-level)"));
    if (auto finished = (*png)->finish(); !finished) return std::unexpected(finished.error());
    if (drawn != IndexRowsEnd::Done)
        return std::unexpected(QStringLiteral("the rows could not be written"));
    return (*out)->commit();
}

ExitStatus Render(const RenderJob& job) {
    const auto file = ReadInputLevel(job.levelName);
    if (!file) return Failed(file.error());
    const RenderSize size = RenderedSize(file->level, job.options);
    if (const auto refusal = RenderRefusal(job, size)) return Failed(*refusal);
    // A picture of markers alone is no render: the folder is most likely not the one meant.
    const QDir folder(job.graphicsFolder);
    if (KindOf(folder.filePath(QLatin1String(kMainGraphicsFile))) == NameKind::Nothing &&
        KindOf(folder.filePath(QLatin1String(kPieceFile))) == NameKind::Nothing &&
        KindOf(job.graphicsFolder) == NameKind::Folder)
        return Failed(
            QStringLiteral("The level \"%1\" was not rendered: the graphics folder \"%2\" "
                           "holds neither %3 nor %4; name the folder that holds them "
                           "with --graphics DIR.")
                .arg(Printable(job.levelName), Printable(job.graphicsFolder),
                     QLatin1String(kMainGraphicsFile), QLatin1String(kPieceFile)));
    const auto gfx = LoadGraphics(job.graphicsFolder);
    if (!gfx) return Failed(gfx.error());
    if (auto written = WriteRender(job, file->level, **gfx, size); !written)
        return Failed(QStringLiteral("The picture was not written: %1.").arg(written.error()));
    PrintLine(QStringLiteral("wrote %1 (%2 x %3 pixels)")
                  .arg(Printable(job.outName))
                  .arg(size.width)
                  .arg(size.height));
    return ExitStatus::Ok;
}

}  // namespace

extern constinit const CommandRun RunRender = RunInTwoSteps<ParseRenderOptions, Render>;

}  // namespace vorin::cli
