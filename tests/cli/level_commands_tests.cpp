// info, check and fix on level files with and without the checksum, and the
// level files every command refuses.
#include <sys/stat.h>

#include "CommandTestSupport.h"

namespace vorin::testing {
namespace {

// The editor's worked example (lvl1, 2 x 2 cells, the third tile set) as editors
// before the checksum saved it.
std::vector<std::uint8_t> OldWorkedExample() {
    return WithoutChecksum(Hex(WorkedExampleHex()));
}

class LevelFileTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        write("whole.89y", Hex(WorkedExampleHex()));
        write("old.89y", OldWorkedExample());
        auto wrong = Hex(WorkedExampleHex());
        wrong.back() = 0x02;  // 022B instead of 012B
        write("wrong.89y", wrong);
    }
};

TEST_F(LevelFileTest, InfoShowsWhatTheFilesHold) {
    const Ran r = run({"info", "whole.89y", "old.89y", "wrong.89y"});
    ASSERT_EQ(r.status, 0) << r;
    const QStringList blocks = r.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 3) << r;
    for (const QString& block : blocks) {
        EXPECT_TRUE(block.contains(QStringLiteral("level name:  \"lvl1\""))) << block.toStdString();
        EXPECT_TRUE(block.contains(QStringLiteral("tile set:    2 (Forest)")));
        EXPECT_TRUE(block.contains(QStringLiteral("size:        2 rows x 2 columns")));
        EXPECT_TRUE(block.contains(QStringLiteral("data length: 28 bytes of at most 32767")));
        EXPECT_TRUE(block.contains(QStringLiteral("codes:       foreground 1, background 2")));
    }
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("whole.89y\n")));
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("checksum:    present and matching (0x012B)")));
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("file:        118 bytes; size field 118")));
    EXPECT_TRUE(
        blocks[1].contains(QStringLiteral("checksum:    missing (the data sums to 0x012B")));
    EXPECT_TRUE(blocks[1].contains(QStringLiteral(
        "file:        116 bytes; size field 116 (with the checksum it should be 118)")));
    EXPECT_TRUE(blocks[2].contains(
        QStringLiteral("checksum:    present and wrong (0x022B; the data sums to 0x012B)")));

    // The load does not read DataLength, but the calculator does.
    auto longer = Hex(WorkedExampleHex());
    longer[87] = 0x20;
    write("longer.89y", longer);
    const Ran l = run({"info", "longer.89y"});
    EXPECT_EQ(l.status, 0) << l;
    EXPECT_TRUE(l.out.contains(
        QStringLiteral("data length: 32 bytes of at most 32767 (but the level data take 28)")))
        << l;
}

TEST_F(LevelFileTest, CheckFailsOnlyRefusedFilesUnlessStrict) {
    const Ran plain = run({"check", "whole.89y", "old.89y", "wrong.89y"});
    EXPECT_EQ(plain.status, 0) << plain;
    EXPECT_EQ(plain.out, QStringLiteral("whole.89y: OK\n"
                                        "old.89y: OK (the checksum is missing; the size field "
                                        "says 116 bytes, but the file with its checksum has "
                                        "118)\n"
                                        "wrong.89y: OK (the checksum is 0x022B, but the data "
                                        "sums to 0x012B)\n"));
    const struct {
        const char* file;
        int status;
        const char* line;
    } strict[] = {
        {"whole.89y", 0, "whole.89y: OK\n"},
        {"old.89y", 1,
         "old.89y: the checksum is missing; the size field says 116 bytes, but the file with its "
         "checksum has 118\n"},
        {"wrong.89y", 1, "wrong.89y: the checksum is 0x022B, but the data sums to 0x012B\n"},
    };
    for (const auto& c : strict) {
        SCOPED_TRACE(c.file);
        const Ran r = run({"check", "--strict", c.file});
        EXPECT_EQ(r.status, c.status) << r;
        EXPECT_EQ(r.out, QLatin1String(c.line));
    }
    // The size field must count the checksum too, or link software reads the file short.
    auto miscounted = Hex(WorkedExampleHex());
    miscounted[76] = 0x74;
    write("miscounted.89y", miscounted);
    const Ran r = run({"check", "--strict", "whole.89y", "miscounted.89y"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.out.endsWith(QStringLiteral(
        "miscounted.89y: the size field says 116 bytes, but the file with its checksum has 118\n")))
        << r;
}

TEST_F(LevelFileTest, FixGivesTheFileTheEditorSaves) {
    const std::vector<std::uint8_t> whole = Hex(WorkedExampleHex());
    const Ran dry = run({"fix", "--dry-run", "old.89y", "wrong.89y", "whole.89y"});
    EXPECT_EQ(dry.status, 0) << dry;
    EXPECT_EQ(dry.out, QStringLiteral("old.89y: would be fixed (checksum 0x012B added; size field "
                                      "116 -> 118)\n"
                                      "wrong.89y: would be fixed (checksum 0x022B -> 0x012B)\n"
                                      "whole.89y: already whole, left unchanged\n"));
    EXPECT_EQ(bytes("old.89y"), OldWorkedExample());
    EXPECT_NE(bytes("wrong.89y"), whole);

    const Ran fix = run({"fix", "old.89y", "wrong.89y", "whole.89y"});
    EXPECT_EQ(fix.status, 0) << fix;
    EXPECT_EQ(fix.out, QStringLiteral("old.89y: fixed (checksum 0x012B added; size field 116 -> "
                                      "118)\n"
                                      "wrong.89y: fixed (checksum 0x022B -> 0x012B)\n"
                                      "whole.89y: already whole, left unchanged\n"));
    for (const char* file : {"old.89y", "wrong.89y", "whole.89y"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(bytes(file), whole);
        EXPECT_TRUE(TiFilesReadsWhole(path(file)));
    }
    EXPECT_EQ(run({"fix", "old.89y"}).out,
              QStringLiteral("old.89y: already whole, left unchanged\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"old.89y", "whole.89y", "wrong.89y"}));
}

// A larger level with every kind of code, kept header values and a full name:
// fix of the file an older editor saved is byte for byte what the editor saves.
TEST_F(LevelFileTest, FixOfAnOldFileEqualsTheEncoder) {
    auto level = MakeLevel(
        40, 70, [](int r, int c) { return (r * 7 + c / 9) % 196; },
        [](int r, int c) { return c % 3 == 0 ? (r + c) % 62 : 0; });
    level->tileSet = 5;
    level->headerWords = {-2, 300};
    level->headerBytes[0] = 7;
    level->headerBytes[2] = 255;
    const std::vector<std::uint8_t> saved = EditorBytes(*level, "abcdefgh");
    write("big.89y", WithoutChecksum(saved));
    const Ran r = run({"fix", "big.89y"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(bytes("big.89y"), saved);
    EXPECT_TRUE(TiFilesReadsWhole(path("big.89y")));
}

TEST_F(LevelFileTest, FixKeepsWhatFollowsAGoodChecksumAndGuessesNothing) {
    const std::vector<std::uint8_t> whole = Hex(WorkedExampleHex());
    // A good checksum with three bytes of another writer behind it, all counted by the
    // size field: the size field is set to count up to the checksum, the bytes stay.
    auto trailing = whole;
    trailing.insert(trailing.end(), {0xAA, 0xBB, 0xCC});
    trailing[76] = 121;
    write("trailing.89y", trailing);
    // Bytes after the codes that do not sum up: they may be anything, so fix leaves them.
    auto unknown = OldWorkedExample();
    unknown.insert(unknown.end(), {0x11, 0x22, 0x33});
    write("unknown.89y", unknown);

    const Ran r = run({"fix", "trailing.89y", "unknown.89y"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, QStringLiteral("trailing.89y: fixed (size field 121 -> 118)\n"));
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("The level \"unknown.89y\" was not fixed: 3 bytes "
                                      "follow the codes, and the first two of them are "
                                      "not the checksum")))
        << r;
    auto expected = whole;
    expected.insert(expected.end(), {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(bytes("trailing.89y"), expected);
    EXPECT_EQ(bytes("unknown.89y"), unknown);
    // Link software reads the variable up to the size field and ignores the rest.
    const TiFilesRead read = ReadWithTiFiles(path("trailing.89y"));
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(read.checksumMatches);
    EXPECT_EQ(read.data, std::vector<std::uint8_t>(whole.begin() + 86, whole.end() - 2));
}

// With the graphics, check warns of the cells the editor would draw with the unknown marker,
// and passes the file: the editor loads it.
TEST_F(LevelFileTest, CheckWithGraphicsWarnsOfValuesWithoutAPicture) {
    auto level = MakeLevel(
        3, 4, [](int r, int c) { return r == 1 && c >= 2 ? 190 : 5; },
        [](int r, int c) { return r == 2 && c == 3 ? 70 : 0; });
    level->tileSet = 2;  // Forest, 64 tiles in the demo graphics
    write("marked.89y", EditorBytes(*level, "marked"));
    const Ran r = runWithGraphics({"check", "marked.89y"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("marked.89y: OK\n"));
    EXPECT_EQ(r.err,
              QStringLiteral(
                  "vorin-level: warning: marked.89y: 2 foreground values past the 64 tiles of "
                  "Forest (the first: 190 at row 1, column 2): the editor draws them as the "
                  "unknown marker\n"
                  "vorin-level: warning: marked.89y: 1 background code past the 62 pieces (the "
                  "first: 70 at row 2, column 3): the editor draws it as the unknown marker\n"));
    const Ran plain = run({"check", "marked.89y"});
    EXPECT_TRUE(plain.err.isEmpty()) << plain;

    // A one-cell level in the words of one.
    write("cell.89y", EditorBytes(*MakeLevel(
                                      1, 1, [](int, int) { return 1; }, [](int, int) { return 0; }),
                                  "cell"));
    EXPECT_TRUE(run({"info", "cell.89y"}).out.contains("size:        1 row x 1 column"));
}

// Every command that reads a level file refuses the files the editor refuses, with the
// editor's own message, status 1, and no output.
TEST_F(LevelFileTest, RefusedLevelFiles) {
    const std::vector<std::uint8_t> whole = Hex(WorkedExampleHex());
    auto withByte = [&](std::size_t at, std::uint8_t value) {
        auto b = whole;
        b[at] = value;
        return b;
    };
    auto cut = whole;
    cut.resize(105);
    // One run code of 59 cells, the most the reader takes, 17 times: 1003 cells of a
    // layer 1 column wide, past row 1000.
    auto pastLayer = OldWorkedExample();
    pastLayer.resize(103);
    for (std::uint8_t b : {0x00, 0x01, 0x00, 0x00, 0x00, 0x11}) pastLayer.push_back(b);
    for (int i = 0; i < 17; ++i) pastLayer.insert(pastLayer.end(), {59, 3});
    pastLayer.insert(pastLayer.end(), {0x00, 0x00});
    write("cut.89y", cut);
    write("tileset0.89y", withByte(102, 0));
    write("tileset11.89y", withByte(102, 11));
    auto tall = whole;
    tall[103] = 0x03;
    tall[104] = 0xE9;  // last row 1001
    write("tall.89y", tall);
    write("pastlayer.89y", pastLayer);
    write("huge.89y", std::vector<std::uint8_t>(40000, 0));
    // Files that are no level at all, given as one by mistake.
    auto picture = Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52");
    picture.resize(140, 0xFC);
    write("picture.png", picture);
    write("backgraph.89y", ReadFileBytes(QDir(gfx).filePath("backgraph.89y")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.89y"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.89y")).constData(), 0600), 0);

    const std::vector<std::pair<const char*, const char*>> files = {
        {"gone.89y", "the file does not exist"},
        {"folder.89y", "it is a folder, not a file"},
        {"pipe.89y", "it is a named pipe, not a file"},
        {"cut.89y", "the file ends after 105 bytes, where the level size should stand"},
        {"tileset0.89y", "its tile-set byte (byte 102) is 0, but tile sets go from 1 to 10"},
        {"tileset11.89y", "its tile-set byte (byte 102) is 11"},
        {"tall.89y", "its size (last row 1001, last column 1) is outside 0 to 1000"},
        {"pastlayer.89y", "its foreground codes place cells below row 1000"},
        {"huge.89y", "it is 40000 bytes long, and a level file has at most 32857"},
        {"picture.png",
         "it is not a TI-89 variable file (it does not begin with the signature "
         "\"**TI89**\")"},
        {"backgraph.89y", "it is not a TI-89 variable file"},
    };
    for (const auto& [file, why] : files) {
        SCOPED_TRACE(file);
        const QString message =
            QStringLiteral("The level \"%1\" was not loaded: %2").arg(file, QLatin1String(why));
        // The test itself must not open the pipe: that would wait for a writer.
        const bool regular = QFileInfo(path(file)).isFile();
        const auto before = regular ? bytes(file) : std::vector<std::uint8_t>{};
        const std::vector<QStringList> commands = {
            {"info", file},
            {"fix", file},
            {"render", file, "-o", "out.png", "--graphics", gfx},
            {"to-tmx", file, "-o", "out.tmx", "--graphics", gfx},
        };
        for (const QStringList& args : commands) {
            SCOPED_TRACE(args.first().toStdString());
            // A command that opened the pipe the blocking way would wait here for ever.
            const Ran r = run(args, kRefusalLimitMs);
            ASSERT_TRUE(r.finished) << r;
            EXPECT_EQ(r.status, 1) << r;
            EXPECT_TRUE(r.err.contains(message)) << r;
            EXPECT_TRUE(r.out.isEmpty()) << r;
        }
        const Ran check = run({"check", file}, kRefusalLimitMs);
        EXPECT_EQ(check.status, 1) << check;
        EXPECT_TRUE(
            check.out.startsWith(QStringLiteral("%1: %2").arg(QLatin1String(file), message)))
            << check;
        EXPECT_TRUE(check.out.endsWith(QStringLiteral(".\n")) && check.out.count(u'\n') == 1)
            << check;
        if (regular) {
            EXPECT_EQ(bytes(file), before);
        }
        for (const char* out : {"out.png", "out.tmx", "out-tiles.png", "out-pieces.png"})
            EXPECT_FALSE(exists(out)) << out;
    }
    // The good file beside them still passes: one bad file fails the whole check.
    const Ran mixed = run({"check", "whole.89y", "cut.89y"});
    EXPECT_EQ(mixed.status, 1) << mixed;
    EXPECT_TRUE(mixed.out.startsWith(QStringLiteral("whole.89y: OK\ncut.89y: The level")));
}

}  // namespace
}  // namespace vorin::testing
