// The TI-89 header record, the big-endian words and the scratch-file trace.
#include <QDir>
#include <QFile>

#include "LevelFixtures.h"
#include "formats/LevelFile.h"
#include "formats/Ti89Header.h"
#include "formats/WordTransfer.h"

namespace vorin::testing {
namespace {

using namespace vorin;

std::string LevelHeaderHex(const std::string& nameHex, const std::string& sizeHex) {
    return LevelHeaderStartHex() + nameHex + "1C 00 00 00" + sizeHex + "A5 5A 00 00 00 00";
}

TEST(Ti89Header, WritesTheLevelHeaderAs86Bytes) {
    struct Case {
        const char* name;
        std::string nameHex;
    } cases[] = {
        {"lvl1", "6C 76 6C 31 00 00 00 00"},
        {"abc", "61 62 63 00 00 00 00 00"},
        {"abcdefgh", "61 62 63 64 65 66 67 68"},
        {"abcdefghij", "61 62 63 64 65 66 67 68"},  // cut to 8
        {"", "00 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter out;
        WriteHeader(out, MakeVariableHeader(c.name, kLevelVarType, 0x176));
        EXPECT_EQ(out.bytes(), Hex(LevelHeaderHex(c.nameHex, "76 01 00 00")));
    }
}

TEST(Ti89Header, ReadsEveryFieldAndStopsAtByte86) {
    // Unusual values everywhere: nothing is checked, every field is taken as it stands.
    auto bytes = Hex("41 42 43 44 45 46 47 48 FE FF" + std::string("66 6F 6C 64 00 00 00 00") +
                     "63" + RepeatHex("00", 39) + "02 00 10 20 30 40" + "61 62 00 78 79 7A 31 32" +
                     "12 34 FF 7F 00 01 02 83 A5 5A 01 02 03 04" + "99");
    ByteReader in(bytes);
    const Ti89Header h = ReadHeader(in);
    EXPECT_EQ(in.pos(), kTi89HeaderSize);
    EXPECT_FALSE(in.overrun());
    EXPECT_EQ(std::string(h.signature.data(), 8), "ABCDEFGH");
    EXPECT_EQ(h.headerMark, -2);
    EXPECT_EQ(std::string(h.folder.data(), 4), "fold");
    EXPECT_EQ(h.comment[0], 'c');
    EXPECT_EQ(h.entryCount, 2);
    EXPECT_EQ(h.dataOffset, 0x40302010);
    EXPECT_EQ(std::string(h.varName.data(), 8), std::string("ab\0xyz12", 8));
    EXPECT_EQ(VarNameText(h), "ab");
    EXPECT_EQ(h.varType, 0x12);
    EXPECT_EQ(h.varAttribute, 0x34);
    EXPECT_EQ(h.reserved, 0x7FFF);
    EXPECT_EQ(h.fileSize, static_cast<std::int32_t>(0x83020100));
    EXPECT_EQ(h.entryMarker, kEntryMarker);
    EXPECT_EQ(h.dataPrefix, 0x04030201);
    EXPECT_EQ(in.u8(), 0x99);

    // A name of eight characters has no NUL and shows whole.
    Ti89Header full = MakeVariableHeader("abcdefgh", kLevelVarType, 0);
    EXPECT_EQ(VarNameText(full), "abcdefgh");

    // A header cut short reads its missing bytes as 0 and says it ran over.
    auto cut = Hex("2A 2A 54 49");
    ByteReader shortIn(cut);
    const Ti89Header partial = ReadHeader(shortIn);
    EXPECT_TRUE(shortIn.overrun());
    EXPECT_EQ(partial.headerMark, 0);
    EXPECT_EQ(partial.signature[3], 'I');
}

TEST(WordTransfer, ReadsAndWritesBigEndianWords) {
    const struct {
        const char* hex;
        std::int16_t value;
    } cases[] = {{"01 2C", 300},   {"FF FE", -2}, {"80 00", -32768},
                 {"7F FF", 32767}, {"FF FF", -1}, {"00 00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto bytes = Hex(c.hex);
        ByteReader in(bytes);
        ScratchTrace readTrace;
        EXPECT_EQ(ReadWordBE(in, readTrace), c.value);
        EXPECT_EQ(in.pos(), 2u);
        EXPECT_EQ(readTrace.last(), c.value);

        ByteWriter out;
        ScratchTrace writeTrace;
        WriteWordBE(out, c.value, writeTrace);
        EXPECT_EQ(out.bytes(), bytes);
        EXPECT_EQ(writeTrace.last(), c.value);
    }
}

class ScratchFiles : public TempWorkDir {};

TEST_F(ScratchFiles, SaveAndLoadLeaveTheirLastWordLowByteFirst) {
    Level level;
    SetWorkedExample(level);
    level.headerWords = {300, -2};
    ASSERT_TRUE(SaveLevelFile(level, "lvl1", "a.89y", work()).has_value());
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
    auto loaded = LoadLevelFile("b.89y", work(), level);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
    EXPECT_EQ(ReadFileBytes(path("dumm.ddd")), Hex("2C 01"));
}

TEST_F(ScratchFiles, AnOlderLongerScratchFileKeepsItsTail) {
    WriteFileBytes(path("hae.hae"), Hex("AA BB CC DD EE"));
    WriteFileBytes(path("dumm.ddd"), Hex("11 22 33"));
    Level level;
    SetWorkedExample(level);
    ASSERT_TRUE(SaveLevelFile(level, "lvl1", "a.89y", work()).has_value());
    EXPECT_EQ(ReadFileBytes(path("hae.hae")), Hex("02 00 CC DD EE"));
    ASSERT_TRUE(LoadLevelFile("a.89y", work(), level).has_value());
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
        const auto saved = SaveLevelFile(level, "lvl1", file, work());
        ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
        EXPECT_EQ(ReadFileBytes(path("hae.hae")), Hex(WorkedExampleHex()));
    }
}

TEST_F(ScratchFiles, ALoadOfTheReadScratchFileLeavesItUnchanged) {
    WriteFileBytes(path("dumm.ddd"), Hex(WorkedExampleHex()));
    ASSERT_TRUE(QFile::link(path("dumm.ddd"), path("link.89y")));
    for (const QString file : {"dumm.ddd", "./dumm.ddd", "link.89y"}) {
        SCOPED_TRACE(file.toStdString());
        const auto loaded = LoadLevelFile(file, work(), Level{});
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        EXPECT_EQ(loaded->level.lastRow, 1);
        EXPECT_EQ(ReadFileBytes(path("dumm.ddd")), Hex(WorkedExampleHex()));
    }
}

TEST_F(ScratchFiles, AScratchFileThatCannotBeWrittenFailsNothing) {
    // A folder in the scratch file's place cannot be opened as a file, even by root.
    ASSERT_TRUE(work().mkdir("hae.hae"));
    ASSERT_TRUE(work().mkdir("dumm.ddd"));
    Level level;
    SetWorkedExample(level);
    const auto saved = SaveLevelFile(level, "lvl1", "a.89y", work());
    ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
    EXPECT_EQ(ReadFileBytes(path("a.89y")), Hex(WorkedExampleHex()));
    EXPECT_TRUE(LoadLevelFile("a.89y", work(), level).has_value());
}

TEST_F(ScratchFiles, AnOperationThatPassedNoWordLeavesNoTrace) {
    ScratchTrace empty;
    EXPECT_TRUE(empty.flush(path("hae.hae")));
    EXPECT_FALSE(QFile::exists(path("hae.hae")));
}

}  // namespace
}  // namespace vorin::testing
