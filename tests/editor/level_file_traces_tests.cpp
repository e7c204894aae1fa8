// The window's save and load with their traces (LevelFileTraces): the trace the editor
// leaves of each, the last word in "dumm.ddd" or "hae.hae", never over the level file itself,
// never failing the operation; what a load takes from the file, and the files it refuses
// while the editor stays exactly as it was; and the refused saves, each saying why and writing
// nothing, no level file and no trace.
#include <QDir>
#include <QFile>
#include <functional>

#include "LevelFixtures.h"
#include "editor/LevelFileTraces.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::testing {
namespace {

using namespace vorin;

// --- The scratch traces ----------------------------------------------------------------

class ScratchFiles : public TempWorkDir {};

TEST_F(ScratchFiles, SaveAndLoadLeaveTheirLastWordLowByteFirst) {
    Level level;
    SetWorkedExample(level);
    level.headerWords = {300, -2};
    ASSERT_TRUE(SaveLevelAndTrace(level, "lvl1", "a.89y", work()).has_value());
    // The last word a save writes is the background CodeCount, 2.
    EXPECT_EQ(ReadFileBytes(path("hae.hae")), Hex("02 00"));
    EXPECT_FALSE(QFile::exists(path("dumm.ddd")));

    // A file whose last word read is 01 2C: 300 background codes, on into the rows below.
    auto bytes = Hex(WorkedExampleHex());
    bytes.resize(111);
    bytes.push_back(0x01);
    bytes.push_back(0x2C);
    bytes.insert(bytes.end(), 300, 0x3C);
    WriteFileBytes(path("b.89y"), bytes);
    auto loaded = LoadLevelAndTrace("b.89y", work(), level);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
    EXPECT_EQ(ReadFileBytes(path("dumm.ddd")), Hex("2C 01"));
}

TEST_F(ScratchFiles, AnOlderLongerScratchFileKeepsItsTail) {
    WriteFileBytes(path("hae.hae"), Hex("AA BB CC DD EE"));
    WriteFileBytes(path("dumm.ddd"), Hex("11 22 33"));
    Level level;
    SetWorkedExample(level);
    ASSERT_TRUE(SaveLevelAndTrace(level, "lvl1", "a.89y", work()).has_value());
    EXPECT_EQ(ReadFileBytes(path("hae.hae")), Hex("02 00 CC DD EE"));
    ASSERT_TRUE(LoadLevelAndTrace("a.89y", work(), level).has_value());
    EXPECT_EQ(ReadFileBytes(path("dumm.ddd")), Hex("02 00 33"));
}

// The level file may be the scratch file itself, under its name or another
// way to it: the trace must not overwrite the level.
TEST_F(ScratchFiles, ASaveToTheWriteScratchFileLeavesExactlyTheLevel) {
    WriteFileBytes(path("hae.hae"), Hex("AA BB CC DD EE"));
    ASSERT_TRUE(QFile::link(path("hae.hae"), path("link.89y")));
    Level level;
    SetWorkedExample(level);
    for (const QString file : {"hae.hae", "./hae.hae", "link.89y"}) {
        SCOPED_TRACE(file.toStdString());
        const auto saved = SaveLevelAndTrace(level, "lvl1", file, work());
        ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
        EXPECT_EQ(ReadFileBytes(path("hae.hae")), Hex(WorkedExampleHex()));
    }
}

TEST_F(ScratchFiles, ALoadOfTheReadScratchFileLeavesItUnchanged) {
    WriteFileBytes(path("dumm.ddd"), Hex(WorkedExampleHex()));
    ASSERT_TRUE(QFile::link(path("dumm.ddd"), path("link.89y")));
    for (const QString file : {"dumm.ddd", "./dumm.ddd", "link.89y"}) {
        SCOPED_TRACE(file.toStdString());
        Level level;
        const auto loaded = LoadLevelAndTrace(file, work(), level);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        EXPECT_EQ(level.lastRow, 1);
        EXPECT_EQ(ReadFileBytes(path("dumm.ddd")), Hex(WorkedExampleHex()));
    }
}

TEST_F(ScratchFiles, AScratchFileThatCannotBeWrittenFailsNothing) {
    // A folder in the scratch file's place cannot be opened as a file, even by root.
    ASSERT_TRUE(work().mkdir("hae.hae"));
    ASSERT_TRUE(work().mkdir("dumm.ddd"));
    Level level;
    SetWorkedExample(level);
    const auto saved = SaveLevelAndTrace(level, "lvl1", "a.89y", work());
    ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
    EXPECT_EQ(ReadFileBytes(path("a.89y")), Hex(WorkedExampleHex()));
    EXPECT_TRUE(LoadLevelAndTrace("a.89y", work(), level).has_value());
}

TEST_F(ScratchFiles, AnOperationThatPassedNoWordLeavesNoTrace) {
    EXPECT_TRUE(LeaveScratchTrace(std::nullopt, work(), kScratchWriteFile));
    EXPECT_FALSE(QFile::exists(path("hae.hae")));
}

// --- Loading ----------------------------------------------------------------------------

class LoadLevelTest : public TempWorkDir {
  protected:
    Level level;
    std::optional<std::int16_t> lastWord;  // what the editor leaves in "dumm.ddd"

    // Loads as the window does: the level is swapped in only when the load succeeds.
    std::expected<std::string, QString> load(const QString& file) {
        Level copy = level;
        auto loaded = LoadLevelAndTrace(file, work(), copy);
        if (!loaded) return std::unexpected(loaded.error());
        level = std::move(copy);
        lastWord = loaded->backgroundCodes;  // the last word read
        return loaded->name;
    }
};

TEST_F(LoadLevelTest, LoadsTheWorkedExampleWithAndWithoutTheChecksum) {
    const auto withoutChecksum = WithoutChecksum(Hex(WorkedExampleHex()));
    for (const auto& bytes : {Hex(WorkedExampleHex()), withoutChecksum}) {
        SCOPED_TRACE(bytes.size());
        level = Level{};
        FillLayers(level, 99, 98);
        WriteFileBytes(path("lvl1.89y"), bytes);
        const auto name = load("lvl1.89y");
        ASSERT_TRUE(name.has_value()) << name.error().toStdString();
        EXPECT_EQ(*name, "lvl1");
        EXPECT_EQ(level.lastRow, 1);
        EXPECT_EQ(level.lastCol, 1);
        EXPECT_EQ(level.tileSet, 2);
        EXPECT_EQ(level.headerWords, (std::array<std::int16_t, 2>{0, 0}));
        EXPECT_EQ(level.headerBytes[0] | level.headerBytes[1] | level.headerBytes[2], 0);
        Level expected;
        FillLayers(expected, 99, 98);
        SetWorkedExample(expected);
        EXPECT_TRUE(level.foreground == expected.foreground);
        EXPECT_TRUE(level.background == expected.background);
        EXPECT_EQ(lastWord, 2);
    }
}

// A hand-made file with other signature, sizes and signature bytes, kept
// values, the first bytes of the byte fields set, and the eighth tile set.
std::string HandMadeHex(const std::string& varName) {
    return "41 42 43 44 45 46 47 48 07 00" + RepeatHex("00", 48) + "09 00 11 00 00 00" + varName +
           "12 00 00 00 FF FF 00 00 00 00 00 00 00 00"
           "12 34"
           "DE AD BE EF"
           "FF FE 01 2C"
           "12 07 AB 80 01 FF"
           "08"
           "00 02 00 00"
           "00 02 02 09 3E"
           "00 01 03 04";
}

TEST_F(LoadLevelTest, TakesTheKeptValuesAndIgnoresWhatItDoesNotRead) {
    WriteFileBytes(path("hand.89y"), Hex(HandMadeHex("61 62 00 78 79 7A 00 00")));
    const auto name = load("hand.89y");
    ASSERT_TRUE(name.has_value()) << name.error().toStdString();
    EXPECT_EQ(*name, "ab");  // up to the first NUL
    EXPECT_EQ(level.headerWords, (std::array<std::int16_t, 2>{-2, 300}));
    EXPECT_EQ(level.headerBytes[0], 7);
    EXPECT_EQ(level.headerBytes[1], 0x80);
    EXPECT_EQ(level.headerBytes[2], 0xFF);
    EXPECT_EQ(level.tileSet, 7);
    EXPECT_EQ(level.lastRow, 2);
    EXPECT_EQ(level.lastCol, 0);
    EXPECT_EQ(level.foreground[0][0], 9);
    EXPECT_EQ(level.foreground[1][0], 9);
    EXPECT_EQ(level.foreground[2][0], 2);
    EXPECT_EQ(level.background[2][0], 4);

    WriteFileBytes(path("eight.89y"), Hex(HandMadeHex("61 62 63 64 65 66 67 68")));
    EXPECT_EQ(load("eight.89y").value_or("?"), "abcdefgh");
}

TEST_F(LoadLevelTest, SavingALoadedLevelUnchangedGivesBackTheSameLevel) {
    WriteFileBytes(path("hand.89y"), Hex(HandMadeHex("61 62 00 78 79 7A 00 00")));
    const auto name = load("hand.89y");
    ASSERT_TRUE(name.has_value());
    ASSERT_TRUE(SaveLevelFile(level, QString::fromStdString(*name), path("again.89y")).has_value());
    // A fresh header, the length computed afresh, 00 before each kept byte.
    EXPECT_EQ(ReadFileBytes(path("again.89y")),
              Hex(LevelHeaderStartHex() + "61 62 00 00 00 00 00 00"
                                          "1C 00 00 00 76 00 00 00 A5 5A 00 00 00 00"
                                          "00 1C 22 7B 1F 02 FF FE 01 2C 00 07 00 80 00 FF 08"
                                          "00 02 00 00 00 02 02 09 3E 00 01 03 04 E7 04"));
}

TEST_F(LoadLevelTest, ALoadKeepsTheCellsOutsideTheLoadedLevel) {
    // A 49 x 49 level, then a 9 x 9 one over it.
    level.lastRow = level.lastCol = 49;
    FillLayers(level, 0, 0);
    for (int r = 0; r <= 49; ++r)
        for (int c = 0; c <= 49; ++c) {
            level.foreground[r][c] = 11;
            level.background[r][c] = 22;
        }
    ASSERT_TRUE(SaveLevelFile(level, "big", path("big.89y")).has_value());
    Level small;
    small.lastRow = small.lastCol = 9;
    for (int r = 0; r <= 9; ++r)
        for (int c = 0; c <= 9; ++c) {
            small.foreground[r][c] = 3;
            small.background[r][c] = 4;
        }
    ASSERT_TRUE(SaveLevelFile(small, "small", path("small.89y")).has_value());

    level = Level{};
    ASSERT_TRUE(load("big.89y").has_value());
    ASSERT_TRUE(load("small.89y").has_value());
    EXPECT_EQ(level.lastRow, 9);
    for (int r = 0; r <= 49; ++r)
        for (int c = 0; c <= 49; ++c) {
            const bool inSmall = r <= 9 && c <= 9;
            ASSERT_EQ(level.foreground[r][c], inSmall ? 3 : 11) << r << ", " << c;
            ASSERT_EQ(level.background[r][c], inSmall ? 4 : 22) << r << ", " << c;
        }
}

struct Refusal {
    const char* what;
    std::string hex;   // the file, or empty for no file at all
    const char* says;  // part of the message besides the file name
};

TEST_F(LoadLevelTest, RefusedLoadsLeaveTheEditorExactlyAsItWas) {
    const std::string full = WorkedExampleHex();
    const auto cut = [&](std::size_t n) {
        const auto bytes = Hex(full);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(n))
            .toHex()
            .toStdString();
    };
    const auto with = [&](std::size_t at, const char* hex) {
        auto bytes = Hex(full);
        const auto part = Hex(hex);
        std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()))
            .toHex()
            .toStdString();
    };
    // One column of 1001 rows filled exactly, then one cell more.
    std::string pastRow1000 = cut(103) + "03 E8 00 00 00 14";
    for (int i = 0; i < 18; ++i) pastRow1000 += " 37 07";
    pastRow1000 += " 0B 07 43 00 00";

    const std::vector<Refusal> cases = {
        {"an empty file", cut(0), "ends after 0 bytes"},
        {"cut in the header", cut(50), "the TI-89 header"},
        {"cut in the data length", cut(87), "data length"},
        {"cut before the tile set", cut(102), "tile set"},
        {"cut in the level size", cut(106), "level size"},
        {"cut before the foreground codes", cut(109), "foreground codes"},
        {"cut in a foreground run", cut(110), "foreground codes"},
        {"cut in the background count", cut(112), "background code count"},
        {"cut in the background codes", cut(114), "background codes"},
        {"tile-set byte 0", with(102, "00"), "tile-set byte"},
        {"tile-set byte 11", with(102, "0B"), "11"},
        {"last row 1001", with(103, "03 E9"), "1001"},
        {"last column -1", with(105, "FF FF"), "-1"},
        {"codes past row 1000", pastRow1000, "below row 1000"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level = Level{};
        level.lastRow = 30;
        level.lastCol = 40;
        level.tileSet = 4;
        level.headerWords = {5, 6};
        level.headerBytes[0] = 1;
        FillLayers(level, 13, 14);
        const Level before = level;

        WriteFileBytes(path("bad.89y"), Hex(c.hex));
        const auto loaded = load("bad.89y");
        ASSERT_FALSE(loaded.has_value());
        const std::string message = loaded.error().toStdString();
        EXPECT_TRUE(loaded.error().contains("\"bad.89y\" was not loaded")) << message;
        EXPECT_TRUE(loaded.error().contains(c.says)) << message;

        EXPECT_TRUE(level.foreground == before.foreground);
        EXPECT_TRUE(level.background == before.background);
        EXPECT_EQ(level.lastRow, before.lastRow);
        EXPECT_EQ(level.lastCol, before.lastCol);
        EXPECT_EQ(level.tileSet, before.tileSet);
        EXPECT_EQ(level.headerWords, before.headerWords);
        EXPECT_EQ(level.headerBytes[0], before.headerBytes[0]);
        EXPECT_FALSE(QFile::exists(path("dumm.ddd")));
    }
}

TEST_F(LoadLevelTest, AMissingFileIsNamedAndNotCreated) {
    for (const QString file : {"missing.89y", "nodir/missing.89y"}) {
        const auto loaded = load(file);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_TRUE(loaded.error().contains("\"" + file + "\"")) << loaded.error().toStdString();
        EXPECT_TRUE(loaded.error().contains("does not exist"));
        EXPECT_FALSE(QFile::exists(path(file)));
    }
    ASSERT_TRUE(work().mkdir("folder.89y"));
    EXPECT_TRUE(load("folder.89y").error().contains("folder"));
    EXPECT_TRUE(load("").error().contains("no file name"));
    EXPECT_EQ(work().entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// --- Refused saves -----------------------------------------------------------------------

class LevelSaveRefusals : public TempWorkDir {
  protected:
    Level level;
};

struct RefusalCase {
    const char* what;
    QString file;
    std::function<void(Level&)> setup;
    std::vector<const char*> says;  // besides "not saved"
    QString levelName = "lvl";
};

TEST_F(LevelSaveRefusals, RefusedSavesSayWhyAndWriteNothing) {
    ASSERT_TRUE(work().mkdir("folder.89y"));
    const std::vector<RefusalCase> cases = {
        {"an empty file name", "", {}, {"no file name"}},
        {"a number", "123", {}, {"\"123\"", "number"}},
        {"a decimal number with blanks", " 4.5 ", {}, {"number"}},
        {"a foreground value above 195",
         "old.89y",
         [](Level& s) { s.lastRow = 2, s.lastCol = 2, s.foreground[1][0] = 196; },
         {"foreground", "row 1, column 0", "196"}},
        {"a background value above 195",
         "old.89y",
         [](Level& s) { s.lastCol = 1, s.background[0][1] = 255; },
         {"background", "row 0, column 1", "255"}},
        {"a level too large for the format",
         "old.89y",
         [](Level& s) { s.lastRow = s.lastCol = 1000; },
         {"72899 bytes", "32767"}},
        {"a size outside the layers",
         "old.89y",
         [](Level& s) { s.lastRow = 1001; },
         {"1001", "outside"}},
        {"a negative size", "old.89y", [](Level& s) { s.lastCol = -1; }, {"-1", "outside"}},
        {"a folder in the file's place", "folder.89y", {}, {"folder.89y", "folder"}},
        {"a folder that does not exist", "nodir/x.89y", {}, {"nodir/x.89y"}},
        // The file would store "?" in the character's place.
        {"a name with a character outside Latin-1",
         "new.89y",
         {},
         {"\u0141", "Latin-1"},
         QString::fromUtf8("\u0141\u00F3d\u017A")},
        {"a name with a character beyond U+FFFF",
         "new.89y",
         {},
         {"\U0001F600", "Latin-1"},
         QString::fromUtf8("lvl\U0001F600")},
    };
    const auto old = Hex("01 02 03");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path("old.89y"), old);
        const QStringList before = work().entryList(QDir::AllEntries | QDir::Hidden);
        level = Level{};
        if (c.setup) c.setup(level);

        const auto refused = SaveLevelAndTrace(level, c.levelName, c.file, work());
        ASSERT_FALSE(refused.has_value());
        const std::string message = refused.error().toStdString();
        EXPECT_TRUE(refused.error().contains("not saved")) << message;
        for (const char* part : c.says)
            EXPECT_TRUE(refused.error().contains(QString::fromUtf8(part))) << message;
        EXPECT_EQ(ReadFileBytes(path("old.89y")), old);
        EXPECT_EQ(work().entryList(QDir::AllEntries | QDir::Hidden), before);  // no file, no trace
    }
}

}  // namespace
}  // namespace vorin::testing
