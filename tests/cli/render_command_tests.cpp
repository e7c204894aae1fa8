// render: the whole level painted as the editor paints its view, the grid and
// the scale, levels of every shape, and the files it must never write.
#include <QImageReader>

#include "CommandTestSupport.h"
#include "formats/pictures/GraphicsFiles.h"
#include "render/GraphicsLoader.h"
#include "render/PictureLookup.h"

namespace vorin::testing {
namespace {

constexpr int kForest = 2;

class RenderTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        GraphicsReport report;
        ImportGraphics(*pictures, QDir(gfx), report);
        ASSERT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    }

    const QImage& tile(int v) const { return PictureFor(*pictures, v, kForest); }
    const QImage& piece(int v) const { return PictureFor(*pictures, v + 1, kPieceSet); }

    std::unique_ptr<Graphics> pictures = std::make_unique<Graphics>();
};

QImage And(const QImage& below, const QImage& above) {
    QImage out = below.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, out.pixel(x, y) & above.pixel(x, y));
    return out;
}

::testing::AssertionResult SameRegion(const QImage& image, QPoint at, const QImage& expected) {
    const QImage region =
        image.copy(QRect(at, expected.size())).convertToFormat(QImage::Format_RGB32);
    if (region == expected.convertToFormat(QImage::Format_RGB32))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the region at (" << at.x() << ", " << at.y() << ") is not the expected picture";
}

// Small enough to check every cell: tiles, the blank tile 0, pieces, code 0, and
// values without a picture in both layers (150: no such tile; 62: no such piece).
TEST_F(RenderTest, PaintsEveryCellAsTheEditorDoes) {
    const int fg[2][3] = {{1, 2, 0}, {3, 150, 4}};
    const int bg[2][3] = {{0, 5, 61}, {62, 0, 1}};
    auto level = MakeLevel(
        2, 3, [&](int r, int c) { return fg[r][c]; }, [&](int r, int c) { return bg[r][c]; });
    level->tileSet = kForest;
    write("small.89y", EditorBytes(*level, "small"));

    for (const char* layers : {"both", "fg", "bg"}) {
        SCOPED_TRACE(layers);
        const Ran r = runWithGraphics({"render", "small.89y", "-o", "out.png", "--layers", layers});
        ASSERT_EQ(r.status, 0) << r;
        EXPECT_EQ(r.out, QStringLiteral("wrote out.png (48 x 32 pixels)\n"));
        const QImage out = image("out.png");
        ASSERT_EQ(out.size(), QSize(48, 32));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                SCOPED_TRACE(::testing::Message() << "cell " << row << ", " << col);
                QImage expected;
                if (layers == std::string("fg"))
                    expected = tile(fg[row][col]);
                else if (layers == std::string("bg"))
                    expected = piece(bg[row][col]);  // code 0 too: piece 0
                else if (bg[row][col] == 0)
                    expected = tile(fg[row][col]);
                else if (&piece(bg[row][col]) == &UnknownMarker())
                    expected = UnknownMarker();  // copied, so that it stays visible
                else
                    expected = And(tile(fg[row][col]), piece(bg[row][col]));
                EXPECT_TRUE(SameRegion(out, {16 * col, 16 * row}, expected));
            }
    }
    EXPECT_EQ(&tile(150), &UnknownMarker());
    EXPECT_EQ(&piece(62), &UnknownMarker());

    // The grid: a black line around every cell, each picture one pixel inside it.
    ASSERT_EQ(runWithGraphics({"render", "small.89y", "-o", "plain.png"}).status, 0);
    ASSERT_EQ(runWithGraphics({"render", "small.89y", "-o", "grid.png", "--grid"}).status, 0);
    const QImage plain = image("plain.png");
    const QImage grid = image("grid.png");
    ASSERT_EQ(grid.size(), QSize(3 * 17 + 1, 2 * 17 + 1));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_TRUE(SameRegion(grid, {17 * col + 1, 17 * row + 1},
                                   plain.copy(16 * col, 16 * row, 16, 16)));
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (x % 17 == 0 || y % 17 == 0) {
                ASSERT_EQ(grid.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            }

    // The scale repeats every pixel, the grid's too.
    ASSERT_EQ(
        runWithGraphics({"render", "small.89y", "-o", "big.png", "--grid", "--scale", "3"}).status,
        0);
    const QImage big = image("big.png");
    ASSERT_EQ(big.size(), grid.size() * 3);
    EXPECT_EQ(big, grid.scaled(grid.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Thin levels and the largest: 1001 x 1001 cells at scale 1 is 16,016 pixels a side. A
// level file cannot hold codes for a million different cells, so its codes fill the first
// rows and the rest keeps 0, as the editor's load leaves it.
TEST_F(RenderTest, LevelsOfEveryShape) {
    auto wide = MakeLevel(
        1, 1001, [](int, int c) { return c % 196; }, [](int, int c) { return c % 63; });
    wide->tileSet = kForest;
    write("wide.89y", EditorBytes(*wide, "wide"));
    auto tall = MakeLevel(
        1001, 1, [](int r, int) { return r % 101; }, [](int, int) { return 0; });
    tall->tileSet = kForest;
    write("tall.89y", EditorBytes(*tall, "tall"));
    auto huge = EditorBytes(*wide, "huge");
    huge[103] = 0x03;  // last row 1000
    huge[104] = 0xE8;
    write("huge.89y", huge);

    const struct {
        const char* file;
        QSize size;
    } cases[] = {
        {"wide.89y", {16016, 16}}, {"tall.89y", {16, 16016}}, {"huge.89y", {16016, 16016}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Ran r = runWithGraphics({"render", c.file, "-o", "out.png", "--layers", "fg"});
        ASSERT_EQ(r.status, 0) << r;
        QImageReader reader(path("out.png"));
        reader.setAllocationLimit(1024);  // megabytes: the largest is a quarter of that
        const QImage out = reader.read();
        ASSERT_EQ(out.size(), c.size) << reader.errorString().toStdString();
        const bool isTall = c.size.width() == 16;
        for (const int i : {0, 1, 100, 195, 999, 1000}) {
            const QPoint at = isTall ? QPoint(0, 16 * i) : QPoint(16 * i, 0);
            EXPECT_TRUE(SameRegion(out, at, tile(isTall ? i % 101 : i % 196))) << i;
        }
        if (c.size == QSize(16016, 16016)) {
            EXPECT_TRUE(SameRegion(out, {16 * 1000, 16 * 1000}, tile(0)));
            EXPECT_TRUE(SameRegion(out, {16 * 500, 16 * 1}, tile(0)));
        }
    }
}

// The graphics are read with the editor's import, but neither the graphics folder nor
// the working folder gets the sprite bitmaps or the scratch files.
TEST_F(RenderTest, WritesNothingButItsOutput) {
    for (const char* name : {kMainGraphicsFile, kPieceFile})
        ASSERT_TRUE(QFile::copy(QDir(gfx).filePath(QLatin1String(name)), path(name)));
    write("a.89y", EditorBytes(*MakeLevel(
                                   3, 3, [](int r, int c) { return r + c; },
                                   [](int r, int c) { return r * c; }),
                               "a"));
    const QStringList before = QDir(gfx).entryList(QDir::AllEntries | QDir::Hidden);

    // The graphics of the working folder, then of another folder.
    for (const Ran& r :
         {run({"render", "a.89y", "-o", "a.png"}), run({"to-tmx", "a.89y", "-o", "a.tmx"}),
          runWithGraphics({"render", "a.89y", "-o", "b.png", "--grid"}),
          runWithGraphics({"to-tmx", "a.89y", "-o", "b.tmx"})}) {
        EXPECT_EQ(r.status, 0) << r;
        EXPECT_TRUE(r.err.isEmpty()) << r;
    }
    EXPECT_EQ(QDir(gfx).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a-pieces.png", "a-tiles.png", "a.89y", "a.png", "a.tmx", "b-pieces.png",
                           "b-tiles.png", "b.png", "b.tmx", "backgraph.89y", "main.vrnx.89y"}));

    // Without the tiles the level still renders, their cells as the marker, with one warning.
    ASSERT_TRUE(QFile::remove(path(kMainGraphicsFile)));
    const Ran r = run({"render", "a.89y", "-o", "c.png", "--layers", "fg"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err.count(QStringLiteral("vorin-level: warning: main.vrnx.89y is missing")), 1)
        << r;
    EXPECT_EQ(r.err.count(u'\n'), 1) << r;
    EXPECT_TRUE(SameRegion(image("c.png"), {16, 16}, UnknownMarker()));
    EXPECT_FALSE(exists("Graphs"));
    EXPECT_FALSE(exists("dumm.ddd"));
    EXPECT_FALSE(exists("hae.hae"));
}

TEST_F(RenderTest, RefusesWhatItCannotWrite) {
    auto wide = MakeLevel(
        1, 1001, [](int, int c) { return c % 7; }, [](int, int) { return 0; });
    const auto level = EditorBytes(*wide, "wide");
    write("a.89y", level);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const struct {
        QStringList args;
        const char* message;
        const char* absent;
    } cases[] = {
        {{"-o", "a.89y"}, "\"a.89y\" would be written over its own input \"a.89y\"", nullptr},
        {{"-o", "x.png", "--scale", "63"},
         "at scale 63 its picture would be 1009008 x 1008 pixels, more than the 4633797184 "
         "(68072 x 68072, the largest level at scale 4 with the grid) that a render draws",
         "x.png"},
        {{"-o", "nowhere/x.png"},
         "\"nowhere/x.png\" cannot be written: No such file or directory",
         "nowhere"},
        {{"-o", "folder.png"}, "\"folder.png\" is a folder, not a file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Ran r = runWithGraphics(QStringList{"render", "a.89y"} + c.args);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r;
        if (c.absent) {
            EXPECT_FALSE(exists(QLatin1String(c.absent)));
        }
    }
    // A folder with neither graphics file would give a picture of markers alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir("empty"));
    for (const QStringList& args : {QStringList{}, QStringList{"--graphics", "empty"}}) {
        const QString folder = args.isEmpty() ? QStringLiteral(".") : QStringLiteral("empty");
        const Ran r = run(QStringList{"render", "a.89y", "-o", "x.png"} + args);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_EQ(r.err, QStringLiteral("vorin-level: The level \"a.89y\" was not rendered: the "
                                        "graphics folder \"%1\" holds neither main.vrnx.89y nor "
                                        "backgraph.89y; name the folder that holds them with "
                                        "--graphics DIR.\n")
                             .arg(folder));
    }
    ASSERT_TRUE(QDir(dir.path()).rmdir("empty"));
    // Nor over the graphics it is drawn with, whatever way the name leads there.
    copyGraphics(QStringLiteral("g"));
    ASSERT_TRUE(QFile::link(QStringLiteral("g/backgraph.89y"), path("link.png")));
    for (const char* target : {"g/./main.vrnx.89y", "link.png"}) {
        SCOPED_TRACE(target);
        const Ran r = run({"render", "a.89y", "--graphics", "g", "-o", QLatin1String(target)});
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String("would be written over its own input \"g/"))) << r;
    }
    for (const char* name : {"main.vrnx.89y", "backgraph.89y"})
        EXPECT_EQ(bytes(QStringLiteral("g/") + QLatin1String(name)),
                  ReadFileBytes(QDir(gfx).filePath(QLatin1String(name))));
    ASSERT_TRUE(QDir(path("g")).removeRecursively() && QFile::remove(path("link.png")));
    EXPECT_EQ(bytes("a.89y"), level);
    EXPECT_TRUE(QFileInfo(path("folder.png")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.89y", "folder.png"}));
}

}  // namespace
}  // namespace vorin::testing
