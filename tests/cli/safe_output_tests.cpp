// What vorin-level writes is all or nothing: its outputs are checked before the
// first is written, an interrupted save leaves no file behind, and a rewrite in
// place never puts an older level back over one another program saved.
#include <signal.h>

#include "ChildProcess.h"
#include "CommandTestSupport.h"

namespace vorin::testing {
namespace {

class SafeOutputTest : public CommandTest {
  protected:
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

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
        ChildRan r;
        bool started = false;
        while (!started && !child.poll(r)) {
            started = entries().size() > before.size();
            if (!started) QThread::msleep(2);
        }
        ASSERT_TRUE(started) << "the render ended before its new file was seen";
        ASSERT_EQ(::kill(child.pid(), signo), 0);
        r = child.wait(kRefusalLimitMs);
        ASSERT_TRUE(r.finished) << r;
        EXPECT_EQ(r.status, 128 + signo) << r;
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

}  // namespace
}  // namespace vorin::testing
