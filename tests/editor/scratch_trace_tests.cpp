// The trace the editor leaves of its save and load: the last word in
// "dumm.ddd" or "hae.hae", never over the level file itself, never failing the
// operation.
#include <QDir>
#include <QFile>

#include "LevelFixtures.h"
#include "editor/LevelFileTraces.h"

namespace vorin::testing {
namespace {

using namespace vorin;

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

}  // namespace
}  // namespace vorin::testing
