// to-tmx and from-tmx: round trips, what Tiled itself makes of our maps, what
// Tiled writes that we read, and the maps from-tmx refuses.
#include <QRegularExpression>
#include <QStandardPaths>
#include <set>

#include "CommandTestSupport.h"
#include "MapPictures.h"
#include "formats/tiled/TmxReader.h"
#include "formats/tiled/TmxWriter.h"
#include "render/Blit.h"
#include "render/GraphicsLoader.h"
#include "render/Palettes.h"
#include "render/PictureLookup.h"

namespace vorin::testing {
namespace {

class MapTest : public CommandTest {
  protected:
    QByteArray text(const QString& name) const {
        const auto b = bytes(name);
        return QByteArray(reinterpret_cast<const char*>(b.data()),
                          static_cast<qsizetype>(b.size()));
    }
    void writeText(const QString& name, const QByteArray& content) const {
        write(name, std::vector<std::uint8_t>(content.begin(), content.end()));
    }
};

TEST_F(MapTest, RoundTripGivesTheSameBytes) {
    // With the markers' picture when the level holds a value past its set or the pieces.
    const QString markers = QStringLiteral(
        "wrote map.tmx, map-tiles.png, map-pieces.png, "
        "map-unknown.png\n");
    const struct {
        const char* what;
        std::unique_ptr<Level> level;
        QByteArray name;
        QString out;
    } cases[] = {
        {"every value in both layers",
         MakeLevel(
             14, 14, [](int r, int c) { return r * 14 + c; },
             [](int r, int c) { return 195 - (r * 14 + c); }),
         "abcdefgh", markers},
        {"one cell",
         MakeLevel(
             1, 1, [](int, int) { return 0; }, [](int, int) { return 0; }),
         "", QStringLiteral("wrote map.tmx, map-tiles.png, map-pieces.png\n")},
        {"one row",
         MakeLevel(
             1, 1001, [](int, int c) { return c % 196; }, [](int, int c) { return (c * 7) % 196; }),
         "\xC4pfel", markers},  // Latin-1
        {"one column",
         MakeLevel(
             1001, 1, [](int r, int) { return (r / 3) % 196; },
             [](int r, int) { return 101 + r % 95; }),
         "col", markers},
    };
    cases[0].level->tileSet = 9;
    cases[0].level->headerWords = {-2, 300};
    cases[0].level->headerBytes[0] = 7;
    cases[0].level->headerBytes[2] = 255;
    cases[2].level->tileSet = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto level = EditorBytes(*c.level, c.name);
        write("level.89y", level);
        const Ran to = runWithGraphics({"to-tmx", "level.89y", "-o", "map.tmx"});
        ASSERT_EQ(to.status, 0) << to;
        EXPECT_EQ(to.out, c.out);
        const Ran from = run({"from-tmx", "map.tmx", "-o", "back.89y"});
        ASSERT_EQ(from.status, 0) << from;
        EXPECT_EQ(bytes("back.89y"), level);
        EXPECT_TRUE(TiFilesReadsWhole(path("back.89y")));
    }
}

// A level with every piece, every tile of the set and values without a picture.
std::unique_ptr<Level> ShowcaseLevel() {
    auto level = MakeLevel(
        20, 40, [](int r, int c) { return (r * 40 + c) % 196; },
        [](int r, int c) { return (r * 13 + c * 3) % 196; });
    level->tileSet = 2;
    std::set<int> pieces;
    for (int r = 0; r <= level->lastRow; ++r)
        for (int c = 0; c <= level->lastCol; ++c) pieces.insert(level->background[r][c]);
    EXPECT_TRUE(pieces.size() == 196) << "every piece, and every value without one";
    return level;
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Tiled draws our map as the editor draws the level: the whole map (but where its alpha
// and the editor's AND differ), and each layer alone. What Tiled writes of the map comes
// back as the same level file.
TEST_F(MapTest, TiledShowsWhatTheEditorShows) {
    const QString rasterizer = Tool("tmxrasterizer");
    const QString tiled = Tool("tiled");
    ASSERT_FALSE(rasterizer.isEmpty() || tiled.isEmpty())
        << "Tiled is not installed (Debian package tiled)";
    const auto showcase = ShowcaseLevel();
    const auto level = EditorBytes(*showcase, "show");
    write("show.89y", level);
    ASSERT_EQ(runWithGraphics({"to-tmx", "show.89y", "-o", "show.tmx"}).status, 0);
    ASSERT_TRUE(text("show.tmx").contains("name=\"unknown\"")) << "values without a picture";
    const LayerPictures ours = RenderLayers(dir.path(), "show.89y", gfx);
    ASSERT_EQ(ours.both.size(), QSize(40 * 16, 20 * 16));
    const Composition found =
        ExpectTiledDrawsAsRender(dir.path(), "show.tmx", ours, *showcase, "tmxrasterizer");
    EXPECT_GT(found.greyOverGrey, 0);
    EXPECT_GT(found.greyOverBlack, 0);

    const Ran json = RunTiled(tiled, {"--export-map", "json", "show.tmx", "show.json"}, dir.path());
    ASSERT_EQ(json.status, 0) << json;
    const Ran tmx = RunTiled(tiled, {"--export-map", "tmx", "show.json", "again.tmx"}, dir.path());
    ASSERT_EQ(tmx.status, 0) << tmx;
    ASSERT_TRUE(text("again.tmx").contains("tiledversion=")) << "Tiled did not write the map";
    const Ran back = run({"from-tmx", "again.tmx", "-o", "again.89y"});
    ASSERT_EQ(back.status, 0) << back;
    EXPECT_EQ(bytes("again.89y"), level);
}

// The foreground tileset is the level's set as the editor's tile palette shows it with
// these graphics: as many tiles, the same pictures, ten to a row, and the rest of the last
// row the marker; the pieces' tileset the 62 pieces, in two rows. So for every demo set and
// for a set the graphics lack, whose palette shows picture 0 alone: the marker.
TEST_F(MapTest, TilesetsHoldWhatThePalettesShow) {
    Graphics demo;
    GraphicsReport report;
    ImportGraphics(demo, QDir(gfx), report);
    constexpr QRgb kUnpainted = qRgb(1, 2, 3);
    const struct {
        std::uint8_t set;
        int tiles;
    } sets[] = {{0, 46}, {1, 55}, {2, 65}, {3, 37}, {4, 55}, {5, 45}, {7, 1}};
    for (const auto& [set, tiles] : sets) {
        SCOPED_TRACE(::testing::Message() << "tile set " << int{set});
        auto level = MakeLevel(
            2, 2, [](int, int) { return 0; }, [](int, int) { return 0; });
        level->tileSet = set;
        write("set.89y", EditorBytes(*level, "set"));
        const Ran to = runWithGraphics({"to-tmx", "set.89y", "-o", "set.tmx"});
        ASSERT_EQ(to.status, 0) << to;
        EXPECT_EQ(to.out, QStringLiteral("wrote set.tmx, set-tiles.png, set-pieces.png\n"));
        const int rows = (tiles + 9) / 10;
        const QString map = QString::fromUtf8(text("set.tmx"));
        EXPECT_TRUE(map.contains(QStringLiteral("tilecount=\"%1\" columns=\"10\">").arg(tiles)));
        EXPECT_TRUE(map.contains(
            QStringLiteral("<image source=\"set-tiles.png\" width=\"160\" height=\"%1\"/>")
                .arg(rows * 16)));
        EXPECT_TRUE(map.contains(QStringLiteral("<tileset firstgid=\"%1\" name=\"pieces\" "
                                                "tilewidth=\"16\" tileheight=\"16\" "
                                                "tilecount=\"62\" columns=\"31\">")
                                     .arg(1 + tiles)));
        EXPECT_TRUE(map.contains("<image source=\"set-pieces.png\" width=\"496\" height=\"32\"/>"));
        EXPECT_EQ(QImage(path("set-pieces.png")).size(), QSize(496, 32));

        QImage palette(10 * 17, 11 * 17, QImage::Format_RGB32);
        palette.fill(kUnpainted);
        DrawTilePalette(demo, palette, set);
        const QImage pictures = QImage(path("set-tiles.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(pictures.size(), QSize(160, rows * 16));
        for (int p = 0; p < rows * 10; ++p) {
            SCOPED_TRACE(p);
            const QImage shown =
                palette.copy(TwipsToPixels(255 * (p % 10)), TwipsToPixels(255 * (p / 10)), 16, 16);
            const QImage tile = pictures.copy(16 * (p % 10), 16 * (p / 10), 16, 16);
            if (p < tiles) {
                EXPECT_EQ(tile, shown);
            } else {
                EXPECT_EQ(shown.pixel(8, 8), kUnpainted) << "the palette shows a tile past them";
                EXPECT_EQ(tile, UnknownMarker());
            }
        }
    }
}

// A value past the set's tiles or past the pieces is a tile of the markers' tileset, in a
// map whose level holds one (not the sample level's), and comes back as itself: from the
// map, from what Tiled saves of it, as TMX and through its JSON, with the firstgids Tiled
// moves (it rounds the set's 65 tiles up to whole rows). A marker painted into Tiled's map
// comes back as the value it stands for.
TEST_F(MapTest, MarkersComeBackAsTheValuesTheyStandFor) {
    const Ran sample = RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH),
                                  {"--sample-level", path("glade.89y")}, dir.path());
    ASSERT_EQ(sample.status, 0) << sample;
    const Ran glade = runWithGraphics({"to-tmx", "glade.89y", "-o", "glade.tmx"});
    ASSERT_EQ(glade.status, 0) << glade;
    EXPECT_EQ(glade.out, QStringLiteral("wrote glade.tmx, glade-tiles.png, glade-pieces.png\n"));
    EXPECT_FALSE(text("glade.tmx").contains("unknown"));

    constexpr std::uint8_t fg[3][4] = {{0, 64, 65, 195}, {7, 100, 0, 1}, {64, 64, 150, 2}};
    constexpr std::uint8_t bg[3][4] = {{0, 61, 62, 195}, {1, 0, 70, 3}, {61, 0, 0, 120}};
    auto level = MakeLevel(
        3, 4, [&](int r, int c) { return fg[r][c]; }, [&](int r, int c) { return bg[r][c]; });
    level->tileSet = 2;
    const auto bytes = EditorBytes(*level, "past");
    write("past.89y", bytes);
    const Ran to = runWithGraphics({"to-tmx", "past.89y", "-o", "past.tmx"});
    ASSERT_EQ(to.status, 0) << to;
    EXPECT_EQ(to.out, QStringLiteral(
                          "wrote past.tmx, past-tiles.png, past-pieces.png, past-unknown.png\n"));
    EXPECT_TRUE(
        text("past.tmx")
            .contains(
                "<tileset firstgid=\"128\" name=\"unknown\" tilewidth=\"16\" tileheight=\"16\" "
                "tilecount=\"196\" columns=\"14\">"));
    EXPECT_TRUE(text("past.tmx").contains("<data encoding=\"csv\">\n1,65,193,323,\n"));
    EXPECT_TRUE(text("past.tmx").contains("<data encoding=\"csv\">\n0,127,190,323,\n"));
    const QImage markers(path("past-unknown.png"));
    ASSERT_EQ(markers.size(), QSize(224, 224));
    EXPECT_EQ(markers.copy(13 * 16, 13 * 16, 16, 16).convertToFormat(QImage::Format_RGB32),
              UnknownMarker());

    const QString tiled = Tool("tiled");
    ASSERT_FALSE(tiled.isEmpty()) << "Tiled is not installed (Debian package tiled)";
    const Ran json = RunTiled(tiled, {"--export-map", "json", "past.tmx", "past.json"}, dir.path());
    ASSERT_EQ(json.status, 0) << json;
    const QStringList saves[][2] = {{{"tmx", "past.tmx", "saved.tmx"}, {"saved.tmx"}},
                                    {{"tmx", "past.json", "json.tmx"}, {"json.tmx"}}};
    for (const auto& [args, out] : saves) {
        SCOPED_TRACE(out.first().toStdString());
        const Ran save = RunTiled(tiled, QStringList{"--export-map"} + args, dir.path());
        ASSERT_EQ(save.status, 0) << save;
        const QByteArray map = text(out.first());
        ASSERT_TRUE(map.contains("tiledversion=")) << "Tiled did not write the map";
        EXPECT_TRUE(map.contains("<tileset firstgid=\"133\" name=\"unknown\"")) << map.data();
        const Ran back = run({"from-tmx", out.first(), "-o", "back.89y"});
        ASSERT_EQ(back.status, 0) << back;
        EXPECT_EQ(this->bytes("back.89y"), bytes);
    }

    // Markers 150 and 3 painted over foreground 0 and 1 in row 1, markers 100 and 0 over
    // background codes 1 and 70.
    QByteArray painted = text("saved.tmx");
    const QByteArray rows[] = {"<data encoding=\"csv\">\n1,65,198,328,\n8,233,1,2,\n",
                               "<data encoding=\"csv\">\n0,132,195,328,\n72,0,203,74,\n"};
    for (const QByteArray& row : rows) ASSERT_TRUE(painted.contains(row)) << painted.data();
    painted.replace(rows[0], "<data encoding=\"csv\">\n1,65,198,328,\n8,233,283,136,\n");
    painted.replace(rows[1], "<data encoding=\"csv\">\n0,132,195,328,\n233,0,133,74,\n");
    writeText("painted.tmx", painted);
    const Ran back = run({"from-tmx", "painted.tmx", "-o", "painted.89y"});
    ASSERT_EQ(back.status, 0) << back;
    level->foreground[1][2] = 150;
    level->foreground[1][3] = 3;
    level->background[1][0] = 100;
    level->background[1][2] = 0;
    EXPECT_EQ(this->bytes("painted.89y"), EditorBytes(*level, "past"));
}

// With the demo graphics a new level and a cell the middle button reset look empty: in the
// editor with both layers and with the pieces alone, and in Tiled.
TEST_F(MapTest, EmptyLooksEmpty) {
    const auto level = MakeLevel(
        6, 8, [](int, int) { return 0; },
        [](int r, int c) { return (r + c) % 3 == 0 ? kResetPieceCode : kEmptyPieceCode; });
    level->tileSet = 2;
    write("empty.89y", EditorBytes(*level, "empty"));
    ASSERT_EQ(runWithGraphics({"to-tmx", "empty.89y", "-o", "empty.tmx"}).status, 0);
    const Ran tiled = RunTiled(Tool("tmxrasterizer"), {"empty.tmx", "theirs.png"}, dir.path());
    ASSERT_EQ(tiled.status, 0) << tiled;
    const LayerPictures ours = RenderLayers(dir.path(), "empty.89y", gfx);
    const QImage white = [] {
        QImage page(8 * 16, 6 * 16, QImage::Format_RGB32);
        page.fill(Qt::white);
        return page;
    }();
    EXPECT_EQ(ours.both, white);
    EXPECT_EQ(ours.pieces, white);
    EXPECT_EQ(OverWhite(QImage(path("theirs.png"))), white);
}

// A map's folder spelt through a link and "..": the pictures land beside the map, where the
// system puts it (the link's target's parent), not where the text "link/.." cleans to.
TEST_F(MapTest, PicturesLandBesideAMapSpeltThroughALink) {
    const auto level = MakeLevel(
        4, 5, [](int r, int c) { return (r + c) % 196; }, [](int, int) { return kEmptyPieceCode; });
    write("l.89y", EditorBytes(*level, "l"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("x/y"));
    ASSERT_TRUE(QFile::link(QStringLiteral("x/y"), path("link")));
    const Ran to = runWithGraphics({"to-tmx", "l.89y", "-o", "link/../m.tmx"});
    ASSERT_EQ(to.status, 0) << to;
    for (const char* name : {"x/m.tmx", "x/m-tiles.png", "x/m-pieces.png"})
        EXPECT_TRUE(QFileInfo(path(name)).isFile()) << name;
    EXPECT_FALSE(QFileInfo::exists(path("m-tiles.png")));
    const Ran tiled = RunTiled(Tool("tmxrasterizer"), {"x/m.tmx", "theirs.png"}, dir.path());
    ASSERT_EQ(tiled.status, 0) << tiled;
    EXPECT_FALSE(QImage(path("theirs.png")).isNull());
}

// Maps as Tiled also writes them: tilesets in .tsx files beside the map (read relative
// to the map, not to the working folder), compressed and plain base64, erased cells.
TEST_F(MapTest, ReadsTilesetFilesAndBase64) {
    auto level = ShowcaseLevel();
    write("show.89y", EditorBytes(*level, "show"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("maps"));
    ASSERT_EQ(runWithGraphics({"to-tmx", "show.89y", "-o", "maps/show.tmx"}).status, 0);
    QByteArray map = text("maps/show.tmx");

    // Each inline tileset goes into a file of its own, the markers' too.
    const QRegularExpression tileset(
        QStringLiteral("<tileset firstgid=\"(\\d+)\"( name=\"(\\w+)\".*?</tileset>)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (int k = 0; k < 3; ++k) {
        const auto m = tileset.match(QString::fromUtf8(map));
        ASSERT_TRUE(m.hasMatch());
        const QString file = m.captured(3) + QStringLiteral(".tsx");
        writeText("maps/" + file,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\"" +
                      m.captured(2).toUtf8() + "\n");
        map.replace(m.capturedStart(), m.capturedLength(),
                    QStringLiteral("<tileset firstgid=\"%1\" source=\"%2\"/>")
                        .arg(m.captured(1), file)
                        .toUtf8());
    }
    // Base64 of little-endian gids: zlib for the foreground, plain for the background. Cell
    // (0, 1), tile 1 and piece 3, is erased in both layers, as Tiled's eraser leaves it.
    const QRegularExpression csv(QStringLiteral("<data encoding=\"csv\">(.*?)</data>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    for (const bool foreground : {true, false}) {
        const auto m = csv.match(QString::fromUtf8(map));
        ASSERT_TRUE(m.hasMatch());
        QByteArray gids;
        int index = 0;
        for (const QString& cell : m.captured(1).split(u',')) {
            const quint32 gid = index++ == 1 ? 0 : cell.trimmed().toUInt();
            for (int i = 0; i < 4; ++i) gids += static_cast<char>(gid >> (8 * i));
        }
        const QByteArray data =
            foreground ? "<data encoding=\"base64\" compression=\"zlib\">" +
                             qCompress(gids).mid(4).toBase64() + "</data>"
                       : "<data encoding=\"base64\">\n   " + gids.toBase64() + "\n  </data>";
        map.replace(m.capturedStart(), m.capturedLength(), data);
    }
    // A name longer than a level file holds is cut, with a word about it.
    map.replace("name=\"level-name\" value=\"show\"", "name=\"level-name\" value=\"show-off!\"");
    writeText("maps/show.tmx", map);
    ASSERT_FALSE(map.contains("csv"));

    const Ran r = run({"from-tmx", "maps/show.tmx", "-o", "back.89y"});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, QStringLiteral("vorin-level: warning: the level name \"show-off!\" is cut to "
                                    "its first 8 characters, \"show-off\", as a level file holds "
                                    "no more\n"));
    ASSERT_EQ(level->foreground[0][1], 1);
    ASSERT_EQ(level->background[0][1], 3);
    level->foreground[0][1] = 0;  // the blank tile and no piece: the cell is empty
    level->background[0][1] = 0;
    EXPECT_EQ(bytes("back.89y"), EditorBytes(*level, "show-off"));
    EXPECT_TRUE(TiFilesReadsWhole(path("back.89y")));
}

TEST_F(MapTest, RefusedMaps) {
    auto small = MakeLevel(
        3, 4, [](int r, int c) { return 5 + r + c; }, [](int r, int c) { return 3 * (r + c) + 3; });
    small->tileSet = 2;
    write("small.89y", EditorBytes(*small, "lvl"));
    ASSERT_EQ(runWithGraphics({"to-tmx", "small.89y", "-o", "good.tmx"}).status, 0);
    const QByteArray good = text("good.tmx");
    ASSERT_TRUE(good.contains("<data encoding=\"csv\">\n6,"));
    ASSERT_TRUE(good.contains("<data encoding=\"csv\">\n69,"));
    auto changed = [&](std::initializer_list<std::pair<const char*, const char*>> edits) {
        QByteArray map = good;
        for (const auto& [from, to] : edits) {
            EXPECT_TRUE(map.contains(from)) << from;
            map.replace(from, to);
        }
        return map;
    };
    const QRegularExpression backgroundLayer(QStringLiteral("<layer id=\"2\".*?</layer>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QByteArray noBackground = QString::fromUtf8(good).remove(backgroundLayer).toUtf8();
    // Too much data for a level file: a 200 x 200 checkerboard of single codes.
    auto checker = MakeLevel(
        200, 200, [](int r, int c) { return (r + c) % 2; }, [](int, int) { return 0; });
    const auto checkerMap =
        tmx::WriteTmx(*checker, "check", "Canyon", 46, {"a.png", "b.png", "c.png"});
    ASSERT_TRUE(checkerMap.has_value());
    // The map with its first tileset in a file of its own, as Tiled can keep it.
    const QRegularExpression firstTileset(QStringLiteral("<tileset firstgid=\"1\"(.*?</tileset>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto withTilesetFile = [&](const QString& source) {
        return QString::fromUtf8(good)
            .replace(firstTileset,
                     QStringLiteral("<tileset firstgid=\"1\" source=\"%1\"/>").arg(source))
            .toUtf8();
    };
    const QByteArray tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\"" +
                           firstTileset.match(QString::fromUtf8(good)).captured(1).toUtf8() + "\n";
    writeText("fg.tsx", tsx);
    ASSERT_TRUE(QFile::link(QStringLiteral("fg.tsx"), path("fg-link.tsx")));
    const QByteArray external = withTilesetFile(QStringLiteral("fg.tsx"));

    const struct {
        const char* what;
        QByteArray map;  // empty: no map file written
        const char* message;
        const char* output = "out.89y";
    } cases[] = {
        {"missing file", {}, "The map \"bad.tmx\" was not read: the file does not exist."},
        {"missing layer", noBackground, "the map has no tile layer named \"background\""},
        {"size over 1001",
         changed({{"renderorder=\"right-down\" width=\"4\"",
                   "renderorder=\"right-down\" width=\"1002\""}}),
         "line 2: <map> width 1002 is outside 1..1001"},
        {"infinite map", changed({{"infinite=\"0\"", "infinite=\"1\""}}), "the map is infinite"},
        {"flipped tile",
         changed({{"<data encoding=\"csv\">\n6,", "<data encoding=\"csv\">\n2147483654,"}}),
         "layer \"foreground\", row 0, column 0: the tile is flipped or rotated (gid 2147483654)"},
        {"foreign tileset",
         changed({{"<layer id=\"1\"",
                   "<tileset firstgid=\"393\" name=\"extra\" tilewidth=\"16\" tileheight=\"16\" "
                   "tilecount=\"4\" columns=\"2\"><image source=\"x.png\" width=\"32\" "
                   "height=\"32\"/></tileset>\n <layer id=\"1\""},
                  {"<data encoding=\"csv\">\n6,", "<data encoding=\"csv\">\n394,"}}),
         "layer \"foreground\", row 0, column 0: a tile of tileset \"extra\", which is not one of "
         "the level's two"},
        {"tile of the other layer's tileset",
         changed({{"<data encoding=\"csv\">\n69,", "<data encoding=\"csv\">\n6,"}}),
         "layer \"background\", row 0, column 0: a tile of the foreground tileset"},
        {"value over 195",
         changed({{"firstgid=\"66\"", "firstgid=\"300\""},
                  {"<data encoding=\"csv\">\n6,", "<data encoding=\"csv\">\n250,"}}),
         "layer \"foreground\", row 0, column 0: tile 249 of tileset \"Forest\" is above 195"},
        {"map tiles of 32 pixels",
         changed({{"tilewidth=\"16\" tileheight=\"16\" infinite",
                   "tilewidth=\"32\" tileheight=\"32\" infinite"}}),
         "<map> tilewidth is 32, not 16"},
        {"tileset tiles of 8 pixels",
         changed({{"name=\"Forest\" tilewidth=\"16\" tileheight=\"16\"",
                   "name=\"Forest\" tilewidth=\"8\" tileheight=\"8\""}}),
         "tiles of 8 x 8 pixels, not 16 x 16"},
        {"missing tileset file", withTilesetFile(QStringLiteral("gone.tsx")),
         "tileset \"gone.tsx\": the file does not exist"},
        {"malformed XML", good.left(good.size() / 2), "malformed XML"},
        {"name outside Latin-1",
         changed(
             {{"name=\"level-name\" value=\"lvl\"", "name=\"level-name\" value=\"\xCE\xA9mega\""}}),
         "The level was not saved: its name \"\xCE\xA9mega\" holds the character \"\xCE\xA9\" "
         "(U+03A9)"},
        {"too much data",
         QByteArray::fromStdString(std::string(checkerMap->begin(), checkerMap->end())),
         "The level was not saved: its data would take 41479 bytes (foreground 39801 codes"},
        {"output is a number", good,
         "The level was not saved: \"123\" is a number, not a file name", "123"},
        {"output is the map", good,
         "The level was not saved: \"bad.tmx\" would be written over its own input \"bad.tmx\"",
         "bad.tmx"},
        // A tileset file the map reads is as much an input, by any name.
        {"output is a tileset file", external,
         "The level was not saved: \"fg.tsx\" would be written over its own input \"fg.tsx\"",
         "fg.tsx"},
        {"output is a tileset file by a link", external,
         "The level was not saved: \"fg-link.tsx\" would be written over its own input "
         "\"fg.tsx\"",
         "fg-link.tsx"},
        {"output is a tileset file spelt from its folder", external,
         "The level was not saved: \"./fg.tsx\" would be written over its own input \"fg.tsx\"",
         "./fg.tsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("bad.tmx"));
        if (!c.map.isEmpty()) writeText("bad.tmx", c.map);
        const Ran r = run({"from-tmx", "bad.tmx", "-o", c.output});
        ASSERT_TRUE(r.finished) << r;
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        if (c.map == external) {
            EXPECT_EQ(text("fg.tsx"), tsx);
        } else if (QLatin1String(c.output) != u"bad.tmx") {
            EXPECT_FALSE(exists(QLatin1String(c.output)));
        } else {
            EXPECT_EQ(text("bad.tmx"), c.map);
        }
    }
    // A refused map leaves an earlier level file of that name as it was.
    write("out.89y", {1, 2, 3});
    writeText("bad.tmx",
              QByteArray::fromStdString(std::string(checkerMap->begin(), checkerMap->end())));
    EXPECT_EQ(run({"from-tmx", "bad.tmx", "-o", "out.89y"}).status, 1);
    EXPECT_EQ(bytes("out.89y"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(MapTest, ToTmxRefusesWhatAMapCannotHold) {
    // A run code may carry any value; a map tile only 0..195.
    auto bytes200 = EditorBytes(*MakeLevel(
                                    2, 2, [](int, int) { return 7; }, [](int, int) { return 0; }),
                                "x");
    ASSERT_EQ(bytes200[109], 0x04);  // the foreground code: four cells of 7
    bytes200[110] = 200;
    write("v200.89y", bytes200);
    write("ok.89y", EditorBytes(*MakeLevel(
                                    2, 2, [](int, int) { return 7; }, [](int, int) { return 0; }),
                                "x"));
    write("past.89y",
          EditorBytes(*MakeLevel(
                          2, 2, [](int, int) { return 150; }, [](int, int) { return 0; }),
                      "x"));
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"to-tmx", "v200.89y", "-o", "out.tmx"},
         "The level \"v200.89y\" was not converted: layer \"foreground\", row 0, column 0: value "
         "200 is above 195"},
        {{"to-tmx", "ok.89y", "-o", "ok.89y"},
         "\"ok.89y\" would be written over its own input \"ok.89y\""},
        // Nor over the graphics the pictures are made from: the map, or a picture by its name.
        {{"to-tmx", "ok.89y", "--graphics", "g", "-o", "g/backgraph.89y"},
         "\"g/backgraph.89y\" would be written over its own input \"g/backgraph.89y\""},
        {{"to-tmx", "ok.89y", "--graphics", "g", "-o", "g/x.tmx"},
         "\"g/x-tiles.png\" would be written over its own input"},
        // The markers' picture of a level that needs one: foreground 150 is past Canyon.
        {{"to-tmx", "past.89y", "--graphics", "g", "-o", "g/y.tmx"},
         "\"g/y-unknown.png\" would be written over its own input \"g/backgraph.89y\""},
        // The pictures are written first; when the map then fails, they go again.
        {{"to-tmx", "ok.89y", "-o", "folder.tmx"}, "\"folder.tmx\" is a folder, not a file"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tmx"));
    copyGraphics(QStringLiteral("g"));
    ASSERT_TRUE(QFile::link(QStringLiteral("main.vrnx.89y"), path("g/x-tiles.png")));
    ASSERT_TRUE(QFile::link(QStringLiteral("backgraph.89y"), path("g/y-unknown.png")));
    const QStringList before = entries();
    const std::vector<std::uint8_t> graphics = bytes("g/main.vrnx.89y");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Ran r = c.args.contains("g") ? run(c.args) : runWithGraphics(c.args);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r;
        EXPECT_EQ(entries(), before);
    }
    EXPECT_EQ(bytes("g/main.vrnx.89y"), graphics);
}

}  // namespace
}  // namespace vorin::testing
