// What vorin-level writes is all or nothing: its outputs are checked before the
// first is written, an interrupted save leaves no file behind, and a rewrite in
// place never puts an older level back over one another program saved.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QRegularExpression>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "SmallDisk.h"
#include "cli/OutputFiles.h"
#include "formats/ti89/GroupFile.h"

namespace vorin::testing {
namespace {

class SafeOutputTest : public CommandTest {
  protected:
    // The names in the folder as the bytes the system holds.
    std::set<QByteArray> nativeEntries() const {
        std::set<QByteArray> names;
        if (DIR* d = ::opendir(QFile::encodeName(dir.path()).constData())) {
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.insert(QByteArray(e->d_name));
            ::closedir(d);
        }
        return names;
    }
    // Sends the signal once the child's work is seen under way; gives how it ended, or nothing
    // when it ended first.
    static std::optional<ChildRan> InterruptWhen(ChildProcess& child,
                                                 const std::function<bool()>& underWay, int signo) {
        ChildRan r;
        bool seen = false;
        while (!seen && !child.poll(r)) {
            seen = underWay();
            if (!seen) QThread::usleep(200);
        }
        if (!seen || ::kill(child.pid(), signo) != 0) return std::nullopt;
        return child.wait(kRefusalLimitMs);
    }
    void exportSheets() const {
        const Ran r = runWithGraphics({"export-graphics", "-o", "sheets"});
        ASSERT_EQ(r.status, 0) << r;
    }
    void writeGroup(const QString& name, int count, std::size_t dataBytes = 1) const {
        write(name, *EncodeGroupFile(TinyGroup(count, dataBytes)));
    }
    // The environment of the tests, with the user's folders as the case sets them.
    static QProcessEnvironment WithFolders(const std::map<QString, QString>& set) {
        QProcessEnvironment env = NoDisplay();
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"})
            env.remove(QLatin1String(name));
        for (const auto& [name, value] : set) env.insert(name, value);
        return env;
    }
};

// The preview is one of build-graphics' outputs, told by the file it is: refused before
// anything is written when it is a graphics file by another name or an input, and when it
// cannot be made, the graphics files are not written either.
TEST_F(SafeOutputTest, BuildGraphicsChecksThePreviewWithItsOtherOutputs) {
    exportSheets();
    ASSERT_TRUE(QDir(dir.path()).mkdir("o"));
    ASSERT_EQ(::symlink("o", QFile::encodeName(path("link")).constData()), 0);
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"-o", "o", "--preview", "link/main.vrnx.89y"},
         "\"o/main.vrnx.89y\" and \"link/main.vrnx.89y\" would be written as one file"},
        {{"-o", "o", "--preview", "o/../o/backgraph.89y"},
         "\"o/backgraph.89y\" and \"o/../o/backgraph.89y\" would be written as one file"},
        {{"-o", "new", "--preview", "nodir/p.png"},
         "\"nodir/p.png\" cannot be written: No such file or directory"},
        {{"-o", "new/deep", "--preview", "sheets/tileset-1.png"},
         "\"sheets/tileset-1.png\" would be written over its own input"},
        // The preview is drawn with the template of the output folder, which it then may not
        // replace.
        {{"-o", "t", "--preview", "t/dass.bmp"},
         "\"t/dass.bmp\" would be written over its own input"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("t"));
    QImage shades(16, 16, QImage::Format_Indexed8);
    for (int i = 0; i < 256; ++i) shades.setColor(i, qRgb(i, i, i));
    shades.fill(0);
    ASSERT_TRUE(shades.save(path("t/dass.bmp"), "BMP"));
    const std::vector<std::uint8_t> shadesBytes = bytes("t/dass.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QStringList before = entries();
        const Ran r = run(QStringList{"build-graphics", "sheets/graphics.json"} + c.args);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_EQ(entries(), before);
        EXPECT_TRUE(entries("o").isEmpty());
    }
    EXPECT_EQ(bytes("t/dass.bmp"), shadesBytes);
    const Ran built =
        run({"build-graphics", "sheets/graphics.json", "-o", "o", "--preview", "link/preview.png"});
    EXPECT_EQ(built.status, 0) << built;
    EXPECT_EQ(entries("o"), (QStringList{"backgraph.89y", "main.vrnx.89y", "preview.png"}));
}

// Names are the bytes given: a folder whose name is no UTF-8 is made and written as it is
// named, and a NUL that a manifest puts into a sheet's name ends nothing early.
TEST_F(SafeOutputTest, NamesAreTheBytesGiven) {
    write("a.89y", Hex(WorkedExampleHex()));
    writeGroup("g.89g", 3);
    const QByteArray folder(
        "x\xff"
        "dir");
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "into the folder it made" : "into a new folder");
        ChildProcess unpack(VORIN_LEVEL_PATH, {"unpack", "g.89g", "-o", folder, "--force"},
                            QFile::encodeName(dir.path()));
        const ChildRan r = unpack.wait(kRefusalLimitMs);
        EXPECT_EQ(r.status, 0) << r;
        const std::set<QByteArray> names = nativeEntries();
        EXPECT_TRUE(names.contains(folder));
        EXPECT_FALSE(
            names.contains(QByteArray("x\xef\xbf\xbd"
                                      "dir")))
            << "a folder named with U+FFFD for the byte";
        EXPECT_EQ(names.size(), 3u);  // a.89y, g.89g and the folder
    }

    exportSheets();
    QFile manifest(path("sheets/graphics.json"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    QByteArray json = manifest.readAll();
    manifest.close();
    json.replace("\"tileset-0.png\"", "\"tileset-0.png\\u0000/etc/passwd\"");
    WriteFileBytes(path("sheets/graphics.json"), {json.begin(), json.end()});
    const Ran nul = run({"build-graphics", "sheets/graphics.json", "-o", "built"});
    EXPECT_EQ(nul.status, 1) << nul;
    EXPECT_TRUE(
        nul.err.contains("the sheet \"tileset-0.png\\x00/etc/passwd\": the name holds "
                         "a NUL byte, which no file name can hold"))
        << nul;
    EXPECT_FALSE(exists("built"));
}

// The tileset cache goes where the XDG rules put it: a relative XDG_CACHE_HOME is ignored
// for ~/.cache, the map names its pictures by paths that lead to them, and with no absolute
// HOME either the command refuses and writes nothing, no folder included.
TEST_F(SafeOutputTest, TheTilesetCacheFollowsTheXdgRules) {
    write("a.89y", Hex(WorkedExampleHex()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("home"));
    const QStringList toTmx{"to-tmx", "a.89y", "-o", "m.tmx", "--tileset-cache", "--graphics", gfx};
    const Ran cached =
        RunProgram(QStringLiteral(VORIN_LEVEL_PATH), toTmx, dir.path(),
                   WithFolders({{"XDG_CACHE_HOME", "cache"}, {"HOME", path("home")}}));
    ASSERT_EQ(cached.status, 0) << cached;
    EXPECT_FALSE(exists("cache")) << "a cache relative to the working folder";
    QFile map(path("m.tmx"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(map.readAll());
    const QRegularExpression source(QStringLiteral("<image source=\"([^\"]*)\""));
    int sources = 0;
    for (auto m = source.globalMatch(text); m.hasNext(); ++sources) {
        const QString picture = m.next().captured(1);
        EXPECT_TRUE(picture.startsWith(path("home/.cache/vorin-level/tilesets/")))
            << picture.toStdString();
        EXPECT_TRUE(QFileInfo(picture).isFile()) << picture.toStdString();
    }
    EXPECT_EQ(sources, 2);

    ASSERT_TRUE(QFile::remove(path("m.tmx")));
    for (const auto& set :
         {std::map<QString, QString>{{"XDG_CACHE_HOME", "cache"}},
          std::map<QString, QString>{{"HOME", "home"}}, std::map<QString, QString>{}}) {
        const QStringList before = entries();
        const Ran refused =
            RunProgram(QStringLiteral(VORIN_LEVEL_PATH), toTmx, dir.path(), WithFolders(set));
        EXPECT_EQ(refused.status, 1) << refused;
        EXPECT_TRUE(refused.err.contains(
            "there is no cache folder for the tileset pictures: neither XDG_CACHE_HOME nor HOME "
            "is set to an absolute path"))
            << refused;
        EXPECT_EQ(entries(), before);
    }
}

// A command interrupted while it writes into a folder it made leaves neither its files nor
// the folder.
TEST_F(SafeOutputTest, AnInterruptedUnpackLeavesNoFolderBehind) {
    writeGroup("g.89g", 16'384);
    const QStringList before = entries();
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        ChildProcess child(VORIN_LEVEL_PATH, {"unpack", "g.89g", "-o", "new/deep"},
                           QFile::encodeName(dir.path()));
        const auto r = InterruptWhen(
            child, [&] { return !entries("new/deep").isEmpty(); }, signo);
        ASSERT_TRUE(r) << "the unpack ended before its first file was seen";
        ASSERT_TRUE(r->finished) << *r;
        EXPECT_EQ(r->status, 128 + signo) << *r;
        EXPECT_EQ(entries(), before);
    }
}

// On a disk that fills up, every command that makes folders for its outputs removes them
// again, deepest first, with the disk's own reason.
class FullDiskTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        SafeOutputTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
        if (const std::string refused = disk_.mount(path("disk")); !refused.empty())
            GTEST_SKIP() << refused;
        SmallDisk::Fill(path("disk/filler"));
    }
    void TearDown() override { disk_.unmount(); }
    SmallDisk disk_;
};

TEST_F(FullDiskTest, EveryFolderACommandMadeGoesAgain) {
    writeGroup("g.89g", 3, 30'000);
    exportSheets();
    write("a.89y", Hex(WorkedExampleHex()));
    const struct {
        QStringList args;
        QString cacheHome;  // for to-tmx --tileset-cache
    } cases[] = {
        {{"unpack", "g.89g", "-o", "disk/new/u"}, {}},
        {{"export-graphics", "--graphics", gfx, "-o", "disk/a/b/c"}, {}},
        {{"build-graphics", "sheets/graphics.json", "-o", "disk/a/b/c"}, {}},
        {{"to-tmx", "a.89y", "-o", "m.tmx", "--tileset-cache", "--graphics", gfx},
         path("disk/cache")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const QStringList before = entries();
        const Ran r = RunProgram(
            QStringLiteral(VORIN_LEVEL_PATH), c.args, dir.path(),
            WithFolders({{"XDG_CACHE_HOME", c.cacheHome.isEmpty() ? path("cache") : c.cacheHome}}));
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains("No space left on device")) << r;
        EXPECT_EQ(entries("disk"), QStringList{"filler"});
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(SafeOutputTest, ToTmxChecksEveryOutputBeforeWritingOne) {
    write("a.89y", Hex(WorkedExampleHex()));
    const std::vector<std::uint8_t> tiles = Hex("89 50 4E 47 01"), pieces = Hex("89 50 4E 47 02");
    write("m-tiles.png", tiles);
    write("m-pieces.png", pieces);
    ASSERT_TRUE(QDir(dir.path()).mkdir("m.tmx"));
    const QStringList before = entries();

    const Ran r = runWithGraphics({"to-tmx", "a.89y", "-o", "m.tmx"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"m.tmx\" is a folder, not a file"))) << r;
    EXPECT_EQ(bytes("m-tiles.png"), tiles);
    EXPECT_EQ(bytes("m-pieces.png"), pieces);
    EXPECT_EQ(entries(), before);

    // The same with the map writable and a picture that is not: still nothing written.
    ASSERT_TRUE(QDir(dir.path()).rmdir("m.tmx"));
    ASSERT_TRUE(QFile::remove(path("m-pieces.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("m-pieces.png"));
    const Ran second = runWithGraphics({"to-tmx", "a.89y", "-o", "m.tmx"});
    EXPECT_EQ(second.status, 1) << second;
    EXPECT_EQ(bytes("m-tiles.png"), tiles);
    EXPECT_FALSE(exists("m.tmx"));
}

// A render of a large picture, stopped by each signal once its new file exists.
TEST_F(SafeOutputTest, AnInterruptedRenderLeavesNothingBehind) {
    write("big.89y",
          EditorBytes(*MakeLevel(
                          400, 1001, [](int, int) { return 3; }, [](int, int) { return 5; }),
                      "big"));
    const std::vector<std::uint8_t> old = Hex("89 50 4E 47 0D 0A");
    write("big.png", old);
    const QStringList before = entries();
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        ChildProcess child(VORIN_LEVEL_PATH,
                           {"render", "big.89y", "-o", "big.png", "--scale", "3", "--graphics",
                            QFile::encodeName(gfx)},
                           QFile::encodeName(dir.path()));
        const auto r = InterruptWhen(
            child, [&] { return entries().size() > before.size(); }, signo);
        ASSERT_TRUE(r) << "the render ended before its new file was seen";
        ASSERT_TRUE(r->finished) << *r;
        EXPECT_EQ(r->status, 128 + signo) << *r;
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(bytes("big.png"), old);
    }
}

// Another program saves the level between fix's read and its rename: a preloaded stand-in
// writes the newer file at the save's first fsync.
TEST_F(SafeOutputTest, FixKeepsALevelSavedWhileItWorked) {
    write("level.89y", WithoutChecksum(Hex(WorkedExampleHex())));
    auto newer = Hex(WorkedExampleHex());  // what the other program saved: another level
    newer[88] ^= 1;
    write("newer.bin", newer);

    QByteArray asan = qgetenv("ASAN_OPTIONS");
    asan += asan.isEmpty() ? "" : ":";
    asan += "verify_asan_link_order=0";  // the stand-in comes before the sanitizer's runtime
    ChildProcess child(VORIN_LEVEL_PATH, {"fix", "level.89y"}, QFile::encodeName(dir.path()),
                       {{"LD_PRELOAD", VORIN_SAVE_RACE_SHIM},
                        {"ASAN_OPTIONS", asan},
                        {"VORIN_RACE_TARGET", QFile::encodeName(path("level.89y"))},
                        {"VORIN_RACE_NEWER", QFile::encodeName(path("newer.bin"))}});
    const ChildRan r = child.wait(kRefusalLimitMs);
    ASSERT_TRUE(r.finished) << r;
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(
        r.err.contains("The level \"level.89y\" was not fixed: \"level.89y\" was not "
                       "replaced: it changed after it was read"))
        << r;
    EXPECT_TRUE(r.err.contains("its newer content is kept")) << r;
    EXPECT_EQ(bytes("level.89y"), newer);
    EXPECT_EQ(entries(), (QStringList{"level.89y", "newer.bin"}));

    // Without the race the same fix goes through.
    const Ran plain = run({"fix", "level.89y"});
    EXPECT_EQ(plain.status, 0) << plain;
}

// A run killed outright left its run folder in the output folder: the next command that
// writes there clears it and says so on stderr, and writes its own files.
TEST_F(SafeOutputTest, ACommandClearsWhatAKilledRunLeftInItsOutputFolder) {
    writeGroup("g.89g", 3);
    ASSERT_TRUE(QDir(dir.path()).mkpath("out/.vorin-run.4242.k3m9q2xa"));
    std::ofstream(QFile::encodeName(path("out/.vorin-run.4242.k3m9q2xa/lock")).constData())
        << "pid 4242\nboot of another boot\nstart 7\nprogram vorin-level\n";
    for (const char* name : {"new.0", "new.1", "new.2", "old.3"})
        write(QStringLiteral("out/.vorin-run.4242.k3m9q2xa/") + name, Hex("2A"));

    const Ran r = run({"unpack", "g.89g", "-o", "out"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_TRUE(
        r.err.contains("vorin-level: removed 4 temporary files that an earlier run "
                       "(process 4242) left in \"out\"\n"))
        << r;
    EXPECT_EQ(entries("out"), (QStringList{"v0.89?", "v1.89?", "v2.89?"}));
}

// A batch into a folder waits while another batch writes there, so that two never mix.
TEST_F(SafeOutputTest, ABatchWaitsWhileAnotherWritesIntoTheFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const int held = ::open(QFile::encodeName(path("out")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::vector<cli::OutputFile> files{{path("out/a.png"), Hex("01 02")}};
    std::atomic<bool> done{false};
    std::expected<void, QString> written;
    std::thread batch([&] {
        written = cli::WriteOutputFiles(path("out"), files);
        done = true;
    });
    QThread::msleep(300);
    EXPECT_FALSE(done) << "the batch did not wait for the folder";
    EXPECT_FALSE(exists("out/a.png"));
    ::flock(held, LOCK_UN);
    batch.join();
    ::close(held);
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(bytes("out/a.png"), Hex("01 02"));
    EXPECT_EQ(entries("out"), QStringList{"a.png"});
}

}  // namespace
}  // namespace vorin::testing
