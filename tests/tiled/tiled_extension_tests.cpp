// The Tiled extension as a designer has it: installed with the programs, linked by
// `vorin-level enable-tiled` into a Tiled configuration folder of the test's own, and
// run inside Tiled itself through its command line.
#include <unistd.h>

#include <QRegularExpression>
#include <QStandardPaths>
#include <set>

#include "CommandTestSupport.h"
#include "MapPictures.h"
#include "PictureSupport.h"
#include "TiledBox.h"
#include "formats/tiled/TmxWriter.h"

namespace vorin::testing {
namespace {

const QString kExtension =
    kInstallPrefix + QStringLiteral("/share/vorin-pc-editor/tiled/vorin-level.js");
// The format as Tiled's --export-formats lists it.
const QString kFormat = QStringLiteral("vorin");

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Every cell value 0..195 in both layers, so every piece and every tile of the set.
std::unique_ptr<Level> EveryValueLevel() {
    auto level = MakeLevel(
        20, 40, [](int r, int c) { return (r * 40 + c) % 196; },
        [](int r, int c) { return (r * 13 + c * 3) % 196; });
    level->tileSet = 2;
    std::set<int> values;
    for (int r = 0; r <= level->lastRow; ++r)
        for (int c = 0; c <= level->lastCol; ++c) values.insert(level->background[r][c]);
    EXPECT_EQ(values.size(), 196u);
    return level;
}

// The level's folder is the fixture's dir (with the demo graphics in it); Tiled and the
// installed vorin-level run in a box of the test's own.
class TiledExtensionTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_FALSE(Tool("tiled").isEmpty() || Tool("tmxrasterizer").isEmpty())
            << "Tiled is not installed (Debian package tiled)";
        ASSERT_TRUE(QFileInfo(kExtension).isFile())
            << "not installed: " << kExtension.toStdString();
        ASSERT_NO_FATAL_FAILURE(box.make());
        for (const char* file : {"main.vrnx.89y", "backgraph.89y"})
            ASSERT_TRUE(
                QFile::copy(QDir(gfx).filePath(QLatin1String(file)), path(QLatin1String(file))));

        const Ran linked = RunProgram(kInstalledTool, {"enable-tiled"}, dir.path(), env());
        ASSERT_EQ(linked.status, 0) << linked;
        const QString link = boxPath("config/tiled/extensions/vorin-level.js");
        ASSERT_EQ(linked.out, QStringLiteral("linked %1 to %2; Tiled opens and saves .89y level "
                                             "files from its next start\n")
                                  .arg(link, QFileInfo(kExtension).canonicalFilePath()));
        ASSERT_EQ(Entries(boxPath("config")), QStringList{"tiled"});
        ASSERT_EQ(Entries(boxPath("config/tiled")), QStringList{"extensions"});
        ASSERT_EQ(Entries(boxPath("config/tiled/extensions")), QStringList{"vorin-level.js"});
        ASSERT_TRUE(QFileInfo(link).isSymLink());
    }

    QString boxPath(const QString& name) const { return box.filePath(name); }

    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // What the extension may have left in the temporary folder; Tiled keeps a lock
    // file of its own there.
    QStringList leftInTemp() const {
        QStringList left = Entries(boxPath("tmp"));
        left.removeIf([](const QString& name) { return name.startsWith("qtsingleapp-tiled"); });
        return left;
    }

    // Tiled here runs on the offscreen platform.
    QProcessEnvironment env(ToolOn tool = ToolOn::Path) const {
        QProcessEnvironment e = box.env(tool);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        return e;
    }

    Ran tiled(const QStringList& args, ToolOn tool = ToolOn::Path) const {
        return RunProgram(Tool("tiled"), args, dir.path(), env(tool));
    }
    Ran exportMap(const QString& format, const QString& in, const QString& out,
                  ToolOn tool = ToolOn::Path) const {
        return tiled({"--export-map", format, in, out}, tool);
    }

    QByteArray text(const QString& name) const {
        const auto b = bytes(name);
        return QByteArray(reinterpret_cast<const char*>(b.data()),
                          static_cast<qsizetype>(b.size()));
    }

    TiledBox box;
};

TEST_F(TiledExtensionTest, EnableTiledKeepsALinkAndRefusesAnotherFile) {
    const QString link = boxPath("config/tiled/extensions/vorin-level.js");
    const Ran again = RunProgram(kInstalledTool, {"enable-tiled"}, dir.path(), env());
    EXPECT_EQ(again.status, 0) << again;
    EXPECT_TRUE(again.out.startsWith("already enabled: " + link)) << again;
    // The format is there for Tiled's command line under its short name.
    const Ran formats = tiled({"--export-formats"});
    EXPECT_TRUE(
        formats.out.contains(QRegularExpression("^ vorin$", QRegularExpression::MultilineOption)))
        << formats;

    ASSERT_TRUE(QFile::remove(link));
    WriteFileBytes(link, {'x'});
    const Ran refused = RunProgram(kInstalledTool, {"enable-tiled"}, dir.path(), env());
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_TRUE(refused.err.contains(link + " is there already and is not a link")) << refused;
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFileBytes(link), std::vector<std::uint8_t>{'x'});
}

// The configuration folder as the XDG rules have it: a relative XDG_CONFIG_HOME is ignored
// for ~/.config, and with no absolute HOME either nothing is written, anywhere.
TEST_F(TiledExtensionTest, EnableTiledTakesTheConfigurationFolderTheXdgRulesGive) {
    QProcessEnvironment relative = env();
    relative.insert("XDG_CONFIG_HOME", "config");
    const Ran home = RunProgram(kInstalledTool, {"enable-tiled"}, dir.path(), relative);
    EXPECT_EQ(home.status, 0) << home;
    EXPECT_TRUE(QFileInfo(boxPath("home/.config/tiled/extensions/vorin-level.js")).isSymLink())
        << home;
    EXPECT_FALSE(QFileInfo::exists(path("config"))) << "a folder relative to the working one";

    const bool rootHadOne = QFileInfo::exists("/.config/tiled/extensions");
    const char* const homes[] = {"", "relative/home", nullptr};
    for (const char* home : homes) {
        SCOPED_TRACE(home ? home : "HOME unset");
        QProcessEnvironment none = env();
        none.remove("XDG_CONFIG_HOME");
        if (home)
            none.insert("HOME", QLatin1String(home));
        else
            none.remove("HOME");
        const QStringList before = Entries(dir.path());
        const Ran refused = RunProgram(kInstalledTool, {"enable-tiled"}, dir.path(), none);
        EXPECT_EQ(refused.status, 1) << refused;
        EXPECT_EQ(refused.err,
                  QStringLiteral("vorin-level: there is no configuration folder to link the "
                                 "extension into: neither XDG_CONFIG_HOME nor HOME is set to an "
                                 "absolute path; nothing was written\n"));
        EXPECT_EQ(Entries(dir.path()), before);
        if (!rootHadOne) {
            EXPECT_FALSE(QFileInfo::exists("/.config/tiled/extensions"));
            // Had the refusal failed: the link goes, and each folder only while empty.
            ::unlink("/.config/tiled/extensions/vorin-level.js");
            for (const char* folder : {"/.config/tiled/extensions", "/.config/tiled", "/.config"})
                ::rmdir(folder);
        }
    }
}

// Opening a level shows its real tiles and pieces: what Tiled draws of the map it
// read through the extension is what render draws, but where Tiled's alpha and the
// editor's AND differ.
TEST_F(TiledExtensionTest, OpensALevelWithItsTilesAndPieces) {
    const auto level = EveryValueLevel();
    write("show.89y", EditorBytes(*level, "show"));
    const QStringList before = Entries(dir.path());
    const Ran read = exportMap("tmx", "show.89y", "out.tmx");
    ASSERT_EQ(read.status, 0) << read;
    QStringList expected = before;
    expected << "out.tmx";
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(leftInTemp(), QStringList{});

    const LayerPictures ours = RenderLayers(dir.path(), "show.89y", dir.path());
    ASSERT_EQ(ours.both.size(), QSize(40 * 16, 20 * 16));
    const Composition found =
        ExpectTiledDrawsAsRender(dir.path(), "out.tmx", ours, *level, "Tiled's map of the level");
    EXPECT_GT(found.greyOverGrey + found.greyOverBlack, 0);

    // The pictures live in one cache folder for the graphics folder, and opening the
    // level again reuses them rather than adding more.
    const QString tilesets = boxPath("cache/vorin-level/tilesets");
    ASSERT_EQ(Entries(tilesets).size(), 1);
    const QString cache = QDir(tilesets).filePath(Entries(tilesets).first());
    EXPECT_EQ(Entries(cache), (QStringList{"pieces.png", "tiles-2.png", "unknown.png"}));
    const QString pieces = QDir(cache).filePath("pieces.png");
    const auto picture = ReadFileBytes(pieces);
    const QDateTime written = QFileInfo(pieces).lastModified();
    ASSERT_EQ(exportMap("tmx", "show.89y", "again.tmx").status, 0);
    EXPECT_EQ(Entries(tilesets).size(), 1);
    EXPECT_EQ(QFileInfo(pieces).lastModified(), written);
    // A picture that no longer matches the graphics is written again: one spoiled, and
    // one whose graphics changed (piece 2 drawn black all over).
    WriteFileBytes(pieces, {1, 2, 3});
    ASSERT_EQ(exportMap("tmx", "show.89y", "again.tmx").status, 0);
    EXPECT_EQ(ReadFileBytes(pieces), picture);
    auto pieceFile = bytes("backgraph.89y");
    std::fill_n(pieceFile.begin() + 2 * 64, 64, 0xFF);
    write("backgraph.89y", pieceFile);
    ASSERT_EQ(exportMap("tmx", "show.89y", "again.tmx").status, 0);
    const QImage redrawn(pieces);
    EXPECT_EQ(redrawn.copy(2 * 16, 0, 16, 16).convertToFormat(QImage::Format_RGB32),
              SolidPicture(qRgb(0, 0, 0)));
    EXPECT_EQ(Entries(cache), (QStringList{"pieces.png", "tiles-2.png", "unknown.png"}));
}

// Saving gives what from-tmx gives, a file the link software reads whole.
TEST_F(TiledExtensionTest, SavesAMapAsFromTmxDoes) {
    write("show.89y", EditorBytes(*EveryValueLevel(), "show"));
    ASSERT_EQ(runWithGraphics({"to-tmx", "show.89y", "-o", "in.tmx"}).status, 0);
    ASSERT_EQ(run({"from-tmx", "in.tmx", "-o", "ours.89y"}).status, 0);
    const QStringList before = Entries(dir.path());
    const Ran saved = exportMap(kFormat, "in.tmx", "out.89y");
    ASSERT_EQ(saved.status, 0) << saved;
    EXPECT_EQ(bytes("out.89y"), bytes("ours.89y"));
    EXPECT_TRUE(TiFilesReadsWhole(path("out.89y")));
    QStringList expected = before;
    expected << "out.89y";
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(leftInTemp(), QStringList{});
}

// Opened and saved again through the extension, a level keeps every byte.
TEST_F(TiledExtensionTest, LevelsComeBackByteForByte) {
    auto row = MakeLevel(
        1, 1001, [](int, int c) { return c % 196; }, [](int, int c) { return (c * 7) % 196; });
    row->tileSet = 4;
    const struct {
        const char* what;
        std::vector<std::uint8_t> level;
    } cases[] = {
        {"the worked example", Hex(WorkedExampleHex())},
        {"1 x 1001", EditorBytes(*row, "row")},
        {"1001 x 1", EditorBytes(*MakeLevel(
                                     1001, 1, [](int r, int) { return (r / 3) % 196; },
                                     [](int r, int) { return 101 + r % 95; }),
                                 "col")},
        {"every piece and value", EditorBytes(*EveryValueLevel(), "every")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("level.89y", c.level);
        QFile::remove(path("back.89y"));
        const Ran r = exportMap(kFormat, "level.89y", "back.89y");
        ASSERT_EQ(r.status, 0) << r;
        EXPECT_EQ(bytes("back.89y"), c.level);
        EXPECT_EQ(bytes("level.89y"), c.level);
        EXPECT_EQ(leftInTemp(), QStringList{});
    }
    EXPECT_EQ(Entries(dir.path()),
              (QStringList{"back.89y", "backgraph.89y", "level.89y", "main.vrnx.89y"}));

    // A name that a shell would read as several words, a variable and a command.
    const QString odd = QStringLiteral("lvl 1 \"it's\" $(x);*.89y");
    write(odd, Hex(WorkedExampleHex()));
    const Ran r = exportMap(kFormat, odd, odd);
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(bytes(odd), Hex(WorkedExampleHex()));
    EXPECT_EQ(Entries(dir.path()).size(), 5);
}

// What the level cannot hold makes the save fail with vorin-level's message, the
// old level file as it was; Tiled's own empty layers and display settings do not.
TEST_F(TiledExtensionTest, RefusesWhatALevelCannotHold) {
    auto small = MakeLevel(
        3, 4, [](int r, int c) { return 5 + r + c; }, [](int r, int c) { return 3 * (r + c) + 3; });
    small->tileSet = 2;
    const auto level = EditorBytes(*small, "lvl");
    write("small.89y", level);
    ASSERT_EQ(runWithGraphics({"to-tmx", "small.89y", "-o", "good.tmx"}).status, 0);
    const QByteArray good = text("good.tmx");
    const QByteArray layers = "<layer id=\"1\"";
    auto changed = [&](std::initializer_list<std::pair<const char*, const char*>> edits) {
        QByteArray map = good;
        for (const auto& [from, to] : edits) {
            EXPECT_TRUE(map.contains(from)) << from;
            map.replace(from, to);
        }
        return map;
    };
    const char* sketch =
        "<layer id=\"5\" name=\"sketch\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
        "0,0,0,0,0,0,0,0,0,0,0,%1</data></layer>\n <layer id=\"1\"";
    const QByteArray withSketch = QString::fromLatin1(sketch).arg(7).toUtf8();
    const QByteArray withEmptySketch = QString::fromLatin1(sketch).arg(0).toUtf8();

    const struct {
        const char* what;
        QByteArray map;
        const char* message;
    } refused[] = {
        {"flipped tile",
         changed({{"<data encoding=\"csv\">\n6,", "<data encoding=\"csv\">\n2147483654,"}}),
         "layer \"foreground\", row 0, column 0: the tile is flipped or rotated (gid 2147483654)"},
        {"value over 195",
         changed({{"firstgid=\"66\"", "firstgid=\"300\""},
                  {"<data encoding=\"csv\">\n6,", "<data encoding=\"csv\">\n250,"}}),
         "layer \"foreground\", row 0, column 0: tile 249 of tileset \"Forest\" is above 195"},
        {"1002 wide",
         changed({{"renderorder=\"right-down\" width=\"4\"",
                   "renderorder=\"right-down\" width=\"1002\""}}),
         "width 1002 is outside 1..1001"},
        {"a layer of its own", changed({{layers.constData(), withSketch.constData()}}),
         "layer \"sketch\" holds tiles"},
        {"an object",
         changed({{layers.constData(),
                   "<objectgroup id=\"6\" name=\"notes\"><object id=\"1\" "
                   "x=\"8\" y=\"8\"/></objectgroup>\n <layer id=\"1\""}}),
         "object layer \"notes\" holds objects"},
    };
    write("old.89y", {1, 2, 3});
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.map.isEmpty());
        WriteFileBytes(path("bad.tmx"), std::vector<std::uint8_t>(c.map.begin(), c.map.end()));
        const Ran r = exportMap(kFormat, "bad.tmx", "old.89y");
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r;
        EXPECT_TRUE(r.err.contains("vorin-level: The map was not read")) << r;
        EXPECT_EQ(bytes("old.89y"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(leftInTemp(), QStringList{});
    }

    const QByteArray display =
        changed({{layers.constData(), withEmptySketch.constData()},
                 {"infinite=\"0\"", "infinite=\"0\" backgroundcolor=\"#336699\""},
                 {"name=\"background\" width=\"4\" height=\"3\"",
                  "name=\"background\" width=\"4\" height=\"3\" visible=\"0\" opacity=\"0.5\" "
                  "offsetx=\"3\""}});
    WriteFileBytes(path("shown.tmx"), std::vector<std::uint8_t>(display.begin(), display.end()));
    const Ran kept = exportMap(kFormat, "shown.tmx", "shown.89y");
    ASSERT_EQ(kept.status, 0) << kept;
    EXPECT_EQ(bytes("shown.89y"), level);
}

// Without vorin-level Tiled says which program it needs and how to get it; with
// VORIN_LEVEL naming it, PATH need not hold it.
TEST_F(TiledExtensionTest, SaysWhenVorinLevelIsMissing) {
    write("lvl.89y", Hex(WorkedExampleHex()));
    ASSERT_EQ(runWithGraphics({"to-tmx", "lvl.89y", "-o", "in.tmx"}).status, 0);
    const QString message = QStringLiteral("Could not run vorin-level on PATH");
    const Ran read = exportMap("tmx", "lvl.89y", "out.tmx", ToolOn::Nowhere);
    EXPECT_EQ(read.status, 1) << read;
    EXPECT_TRUE(read.err.contains(message)) << read;
    EXPECT_TRUE(read.err.contains("install the vorin-pc-editor package")) << read;
    const Ran save = exportMap(kFormat, "in.tmx", "out.89y", ToolOn::Nowhere);
    EXPECT_EQ(save.status, 1) << save;
    EXPECT_TRUE(save.err.contains(message)) << save;
    EXPECT_FALSE(exists("out.89y"));
    EXPECT_EQ(leftInTemp(), QStringList{});

    const Ran named = exportMap(kFormat, "lvl.89y", "back.89y", ToolOn::Variable);
    ASSERT_EQ(named.status, 0) << named;
    EXPECT_EQ(bytes("back.89y"), Hex(WorkedExampleHex()));
}

}  // namespace
}  // namespace vorin::testing
