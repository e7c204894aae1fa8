// The window started on graphics that vorin-level built from picture sheets: it
// shows every cell of the sheets, writes the bitmaps the original files give, and
// shows an artist's edits and nothing else.
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include "ProgramRun.h"
#include "SheetSupport.h"
#include "WindowFixture.h"

namespace vorin::testing {
namespace {

class BuiltGraphicsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("original");
        const Ran demo =
            RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH), {path("original")}, dir.path());
        ASSERT_EQ(demo.status, 0) << demo;
        const Ran exported =
            tool({"export-graphics", "--graphics", path("original"), "-o", path("sheets")});
        ASSERT_EQ(exported.status, 0) << exported;
        const QByteArray json = ReadFile(path("sheets/graphics.json"));
        manifest = QJsonDocument::fromJson(json).object();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    Ran tool(const QStringList& args) const {
        return RunProgram(QStringLiteral(VORIN_LEVEL_PATH), args, dir.path());
    }
    static QByteArray ReadFile(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Ran buildInto(const QString& folder, QStringList more = {}) const {
        return tool(
            QStringList{"build-graphics", path("sheets/graphics.json"), "-o", path(folder)} + more);
    }
    // The graphics a window started in the folder shows, and the messages it gave.
    std::unique_ptr<Graphics> startIn(const QString& folder) {
        QStringList messages;
        auto form = std::make_unique<EditorWindow>(QDir(path(folder)),
                                                   [&](const QString& text) { messages << text; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        auto gfx = std::make_unique<Graphics>(form->graphics());
        return gfx;
    }
    QString sheetOf(int set) const {
        return path("sheets/" + manifest["tileSets"].toArray()[set].toObject()["sheet"].toString());
    }
    int countOf(int set) const {
        return manifest["tileSets"].toArray()[set].toObject()["count"].toInt();
    }

    QTemporaryDir dir;
    QJsonObject manifest;
};

TEST_F(BuiltGraphicsWindow, ShowsEveryCellOfTheSheetsAndWritesTheBitmapsOfTheOriginalFiles) {
    const Ran built = buildInto("built");
    ASSERT_EQ(built.status, 0) << built;
    ASSERT_EQ(QDir(path("built")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"backgraph.89y", "main.vrnx.89y"}));
    const auto gfx = startIn("built");
    const int sets = static_cast<int>(manifest["tileSets"].toArray().size());
    ASSERT_EQ(sets, 6);
    for (int s = 0; s < sets; ++s) {
        ASSERT_EQ(gfx->tileCounts[s], countOf(s)) << s;
        const QImage sheet(sheetOf(s));
        for (int n = 1; n <= countOf(s); ++n)
            EXPECT_EQ(gfx->pictures[n][s], SheetCell(sheet, n - 1)) << s << " " << n;
    }
    ASSERT_EQ(gfx->tileCounts[kPieceSet], 62);
    const QImage pieces(path("sheets/pieces.png"));
    for (int n = 1; n <= 62; ++n)
        EXPECT_EQ(gfx->pictures[n][kPieceSet], SheetCell(pieces, n - 1)) << n;

    startIn("original");
    const QDir graphs(path("built/Graphs"));
    const QDir originalGraphs(path("original/Graphs"));
    const QStringList files = originalGraphs.entryList(QDir::Files, QDir::Name);
    int pictures = 1 + 62;  // the blank and the pieces
    for (int s = 0; s < sets; ++s) pictures += countOf(s);
    ASSERT_EQ(files.size(), pictures);
    EXPECT_EQ(graphs.entryList(QDir::Files, QDir::Name), files);
    for (const QString& file : files)
        EXPECT_EQ(ReadFile(graphs.filePath(file)), ReadFile(originalGraphs.filePath(file)))
            << file.toStdString();
}

TEST_F(BuiltGraphicsWindow, AnArtistsEditsShowAndNothingElseChanges) {
    ASSERT_EQ(buildInto("before").status, 0);
    const auto before = startIn("before");

    // Tile 4 of set 1 redrawn with the exact shades: four bands, dark to light.
    QImage redrawn = QImage(sheetOf(1)).convertToFormat(QImage::Format_RGB32);
    const QRgb shades[] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
    const QPoint cell4(4 % 10 * 16, 4 / 10 * 16);
    for (int band = 0; band < 4; ++band)
        for (int y = band * 4; y < band * 4 + 4; ++y)
            for (int x = 0; x < 16; ++x)
                redrawn.setPixel(cell4 + QPoint(x, y), shades[(band + x / 4) % 4]);
    ASSERT_TRUE(redrawn.save(sheetOf(1), "PNG"));

    // Tile 7 of set 2: a smoothed black disc on white.
    QImage smooth = QImage(sheetOf(2)).convertToFormat(QImage::Format_ARGB32);
    const QPoint cell7(7 % 10 * 16, 7 / 10 * 16);
    {
        QPainter p(&smooth);
        p.fillRect(QRect(cell7, QSize(16, 16)), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(cell7 + QPointF(2.5, 2.5), QSizeF(11, 11)));
    }
    ASSERT_TRUE(smooth.save(sheetOf(2), "PNG"));

    // Set 3 grown by a tile, drawn in the first free cell (the sheet grows a row when full).
    const int grown = countOf(3);
    QImage bigger(160, (grown / 10 + 1) * 16, QImage::Format_RGB32);
    bigger.fill(Qt::white);
    {
        QPainter p(&bigger);
        p.drawImage(0, 0, QImage(sheetOf(3)));
    }
    const QPoint newCell(grown % 10 * 16, grown / 10 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bigger.setPixel(newCell + QPoint(x, y), shades[(x + y) % 4]);
    ASSERT_TRUE(bigger.save(sheetOf(3), "PNG"));
    QJsonArray sets = manifest["tileSets"].toArray();
    QJsonObject set3 = sets[3].toObject();
    set3["count"] = grown + 1;
    sets[3] = set3;
    manifest["tileSets"] = sets;
    const QByteArray json = QJsonDocument(manifest).toJson();
    QFile out(path("sheets/graphics.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(json);
    out.close();

    const Ran built = buildInto("after", {"--nearest"});
    ASSERT_EQ(built.status, 0) << built;
    EXPECT_TRUE(built.out.contains("in \"tileset-2.png\"")) << built;
    EXPECT_FALSE(built.out.contains("tileset-1.png")) << built;
    const auto after = startIn("after");

    const std::vector<std::pair<int, int>> expected = {{1, 5}, {2, 8}, {3, -1}, {3, grown + 1}};
    EXPECT_EQ(PictureDifferences(*before, *after), expected);
    EXPECT_EQ(after->tileCounts[3], grown + 1);
    EXPECT_EQ(after->pictures[5][1], SheetCell(redrawn, 4));
    EXPECT_EQ(after->pictures[grown + 1][3], SheetCell(bigger, grown));
    const QImage disc = after->pictures[8][2];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int grey = qGray(smooth.pixel(cell7 + QPoint(x, y)));
            const int want = grey < 0x2B ? 0 : grey < 0x80 ? 0x55 : grey < 0xD5 ? 0xAA : 0xFF;
            EXPECT_EQ(qGray(disc.pixel(x, y)), want) << x << "," << y;
        }
}

}  // namespace
}  // namespace vorin::testing
