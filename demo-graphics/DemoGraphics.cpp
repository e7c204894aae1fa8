// vorin-demo-graphics: writes the default game graphics, "main.vrnx.89y" (the
// six tile sets) and "backgraph.89y" (the 62 background pieces), so that the
// editor has something to show. With --preview it draws them into a PNG; with
// --sample-level it writes the sample level "Glade".

#include <QDir>
#include <QString>
#include <cstdio>

#include "demo-graphics/DemoFiles.h"
#include "demo-graphics/DemoPreview.h"
#include "demo-graphics/SampleLevel.h"
#include "demo-graphics/TileSets.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/ti89/LevelFile.h"
#include "render/ImagePng.h"
#include "system/SafeSave.h"

namespace {

using namespace vorin;

constexpr const char* kUsage =
    "Usage: vorin-demo-graphics [OUTPUT_DIR]\n"
    "       vorin-demo-graphics --preview OUT.png\n"
    "       vorin-demo-graphics --sample-level OUT.89y\n"
    "       vorin-demo-graphics --help | --version\n"
    "Writes main.vrnx.89y and backgraph.89y into OUTPUT_DIR (default: the current\n"
    "directory), or draws every tile set, a sample scene per set and the pieces\n"
    "into OUT.png, or writes the sample Forest level Glade (glade.89y in the demo\n"
    "folder) as a level file.\n";

int Fail(const QString& message) {
    std::fprintf(stderr, "vorin-demo-graphics: %s\n", qPrintable(message));
    return 1;
}

int WriteGraphics(const QString& dirPath) {
    QDir dir(dirPath);
    if (!dir.exists() && !QDir().mkpath(dirPath))
        return Fail(QStringLiteral("cannot create the folder %1").arg(dirPath));

    std::vector<demo::SpriteSet> sets;
    for (demo::ThemedSet& s : demo::AllTileSets()) sets.push_back(std::move(s.tiles));
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {kMainGraphicsFile, demo::EncodeMainFile(sets)},
        {kPieceFile, demo::EncodePieceFile(demo::BackgroundPieces())},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (auto written = WriteFileSafely(path, bytes); !written) return Fail(written.error());
        std::printf("wrote %s (%zu bytes)\n", qPrintable(QDir::toNativeSeparators(path)),
                    bytes.size());
    }
    return 0;
}

int WritePreview(const QString& path) {
    const QImage img = demo::RenderPreview(demo::AllTileSets(), demo::BackgroundPieces());
    const auto png = EncodeImagePng(img);
    if (!png) return Fail(QStringLiteral("cannot encode the preview %1").arg(path));
    if (auto written = WriteFileSafely(path, *png); !written) return Fail(written.error());
    std::printf("wrote %s (%d x %d pixels)\n", qPrintable(QDir::toNativeSeparators(path)),
                img.width(), img.height());
    return 0;
}

int WriteSampleLevel(const QString& path) {
    const auto encoded = EncodeLevelFile(*demo::SampleLevel(), demo::kSampleLevelName);
    if (!encoded) return Fail(encoded.error());
    if (auto written = WriteFileSafely(path, encoded->bytes); !written)
        return Fail(written.error());
    std::printf("wrote %s (%zu bytes)\n", qPrintable(QDir::toNativeSeparators(path)),
                encoded->bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (!args.isEmpty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.isEmpty() && (args[0] == "--version" || args[0] == "-v")) {
        std::printf("vorin-demo-graphics %s\n", VORIN_VERSION);
        return 0;
    }
    if (!args.isEmpty() && args[0] == "--preview") {
        if (args.size() != 2) return std::fputs(kUsage, stderr), 2;
        return WritePreview(args[1]);
    }
    if (!args.isEmpty() && args[0] == "--sample-level") {
        if (args.size() != 2) return std::fputs(kUsage, stderr), 2;
        return WriteSampleLevel(args[1]);
    }
    if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith('-')))
        return std::fputs(kUsage, stderr), 2;
    return WriteGraphics(args.isEmpty() ? QStringLiteral(".") : args[0]);
}
