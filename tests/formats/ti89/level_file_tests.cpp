// A level file: the bytes a save writes, the refusals, and what TI link software makes of
// the file; what the decoder refuses, field by field.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <string>

#include "LevelFiles.h"
#include "LevelFixtures.h"
#include "OrdinaryUser.h"
#include "TiFilesReader.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::testing {
namespace {

using namespace vorin;

class SaveLevelTest : public TempWorkDir {
  protected:
    Level level;
    std::expected<EncodedLevel, QString> saved;  // what the last saveAndRead returned

    std::vector<std::uint8_t> saveAndRead(const QString& levelName, const QString& file = "l.89y") {
        saved = SaveLevelFile(level, levelName, path(file));
        EXPECT_TRUE(saved.has_value()) << saved.error().toStdString();
        return ReadFileBytes(path(file));
    }
};

TEST_F(SaveLevelTest, WritesTheWorkedExampleWithItsChecksum) {
    SetWorkedExample(level);
    EXPECT_EQ(saveAndRead("lvl1"), Hex(WorkedExampleHex()));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->encodedLength, 0x1C);
    EXPECT_EQ(saved->bytes, Hex(WorkedExampleHex()));
    // The level model is left as it was.
    EXPECT_EQ(level.lastRow, 1);
    EXPECT_EQ(level.foreground[1][1], 5);
}

TEST_F(SaveLevelTest, SavesTheOneCellLevelOfAFreshEditor) {
    // Nothing created or loaded yet, no level name: one cell of 0 in each layer.
    EXPECT_EQ(saveAndRead(""), Hex(LevelHeaderStartHex() + RepeatHex("00", 8) +
                                   "1C 00 00 00 73 00 00 00 A5 5A 00 00 00 00"
                                   "00 19 22 7B 1F 02" +
                                   RepeatHex("00", 10) + "01 00 00 00 00 00 01 3C 00 01 3C 52 01"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->encodedLength, 25);
}

TEST_F(SaveLevelTest, WritesBackTheKeptValuesTheTileSetAndTheName) {
    level.headerWords = {-2, 300};
    level.headerBytes[0] = 7;
    level.headerBytes[1] = 0x80;
    level.headerBytes[2] = 0xFF;
    level.tileSet = 5;  // the sixth set is stored as 06
    EXPECT_EQ(saveAndRead("abc"), Hex(LevelHeaderStartHex() + "61 62 63 00 00 00 00 00" +
                                      "1C 00 00 00 73 00 00 00 A5 5A 00 00 00 00"
                                      "00 19 22 7B 1F 02 FF FE 01 2C 00 07 00 80 00 FF"
                                      "06 00 00 00 00 00 01 3C 00 01 3C 07 05"));

    const struct {
        const char* name;
        const char* varName;
    } names[] = {{"abcdefgh", "61 62 63 64 65 66 67 68"},
                 {"abcdefghij", "61 62 63 64 65 66 67 68"},
                 {"x", "78 00 00 00 00 00 00 00"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const auto bytes = saveAndRead(n.name);
        ASSERT_EQ(bytes.size(), 115u);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 64, bytes.begin() + 72),
                  Hex(n.varName));
    }
}

TEST_F(SaveLevelTest, OverwritingALongerFileLeavesExactlyTheNewLevel) {
    WriteFileBytes(path("l.89y"), std::vector<std::uint8_t>(500, 0xEE));
    SetWorkedExample(level);
    EXPECT_EQ(saveAndRead("lvl1"), Hex(WorkedExampleHex()));
}

// Level data of exactly 32767 bytes is saved; one byte more is refused. The
// foreground alternates 0 and 1 (one byte a cell); the background does too,
// but for d leading stretches of 3 cells (two bytes each).
TEST_F(SaveLevelTest, TheDataLengthLimitIs32767Bytes) {
    level.lastRow = 19;
    level.lastCol = 819;
    auto fill = [&](int d) {
        for (int i = 0; i < 20 * 820; ++i) {
            level.foreground[i / 820][i % 820] = static_cast<std::uint8_t>(i % 2);
            level.background[i / 820][i % 820] =
                static_cast<std::uint8_t>(i < 3 * d ? (i / 3) % 2 : i % 2);
        }
    };
    fill(56);
    const auto fits = saveAndRead("big");
    ASSERT_EQ(fits.size(), 32767u + 90);
    EXPECT_EQ(fits[86], 0x7F);
    EXPECT_EQ(fits[87], 0xFF);

    fill(55);
    const auto refused = SaveLevelFile(level, "big", path("l.89y"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().contains("32768 bytes")) << refused.error().toStdString();
    EXPECT_EQ(ReadFileBytes(path("l.89y")), fits);
}

TEST_F(SaveLevelTest, AReadOnlyFolderOrFileKeepsTheOldFile) {
    constexpr auto kAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    constexpr auto kReadOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), kAll));
    ASSERT_TRUE(work().mkdir("ro"));
    ASSERT_TRUE(work().mkdir("rw"));
    ASSERT_TRUE(QFile::setPermissions(path("rw"), kAll));
    const auto old = Hex("01 02 03");
    // The file in the read-only folder may be written: the folder is what stops the save.
    WriteFileBytes(path("ro/old.89y"), old);
    ASSERT_TRUE(QFile::setPermissions(path("ro/old.89y"), kAll));
    ASSERT_TRUE(QFile::setPermissions(path("ro"), kReadOnly));
    WriteFileBytes(path("rw/old.89y"), old);
    ASSERT_TRUE(QFile::setPermissions(path("rw/old.89y"), QFile::ReadOwner | QFile::ReadOther));
    SetWorkedExample(level);

    for (const QString file : {"ro/old.89y", "rw/old.89y"}) {
        SCOPED_TRACE(file.toStdString());
        {
            AsOrdinaryUser user;
            saved = SaveLevelFile(level, "lvl1", path(file));
        }
        ASSERT_FALSE(saved.has_value());
        // The message names the file in the work folder.
        EXPECT_TRUE(saved.error().contains("\"" + path(file) + "\""))
            << saved.error().toStdString();
        EXPECT_TRUE(saved.error().contains("not saved"));
        EXPECT_EQ(ReadFileBytes(path(file)), old);
    }
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.89y"});
    EXPECT_EQ(QDir(path("rw")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.89y"});
    EXPECT_FALSE(QFile::exists(path("hae.hae")));
    QFile::setPermissions(path("ro"), kAll);
}

// libtifiles2 reads the file as TiLP does before sending it to the calculator.
class TiFilesPeer : public SaveLevelTest {};

TEST_F(TiFilesPeer, ReadsTheSavedLevelWholeWithAMatchingChecksum) {
    SetWorkedExample(level);
    const auto small = saveAndRead("lvl1", "small.89y");

    // A level of some size with all kinds of codes.
    level.lastRow = 40;
    level.lastCol = 70;
    for (int r = 0; r <= 40; ++r)
        for (int c = 0; c <= 70; ++c) {
            level.foreground[r][c] = static_cast<std::uint8_t>((r * 7 + c / 9) % 101);
            level.background[r][c] = static_cast<std::uint8_t>(c % 3 == 0 ? r % 62 : 0);
        }
    const auto large = saveAndRead("abcdefgh", "large.89y");

    for (const auto& [file, bytes, name] :
         {std::tuple{"small.89y", small, "lvl1"}, std::tuple{"large.89y", large, "abcdefgh"}}) {
        SCOPED_TRACE(file);
        const TiFilesRead r = ReadWithTiFiles(path(file));
        ASSERT_EQ(r.error, 0);
        EXPECT_EQ(r.name, name);
        EXPECT_EQ(r.type, 0x1C);
        // The variable is the length word and the level data: the file less the header and
        // checksum.
        ASSERT_EQ(r.size, bytes.size() - 86 - 2);
        EXPECT_EQ(r.data, std::vector<std::uint8_t>(bytes.begin() + 86, bytes.end() - 2));
        EXPECT_TRUE(r.checksumMatches);
    }
}

// Why the checksum is there: a file without it, sized as such, loses its last
// two level bytes when the link software reads it.
TEST_F(TiFilesPeer, AFileWithoutTheChecksumWouldReachTheCalculatorCut) {
    WriteFileBytes(path("old-style.89y"), WithoutChecksum(Hex(WorkedExampleHex())));
    const TiFilesRead r = ReadWithTiFiles(path("old-style.89y"));
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.size, 116u - 86 - 2);
    EXPECT_FALSE(r.checksumMatches);
}

// Each field of the fixed part cut short or out of range, and the codes of either layer
// cut, written out as the bytes of the worked example up to the fault.
TEST(LevelFileDecode, RefusesEachFieldCutOrWrongAndSaysWhere) {
    // The TI-89 header of lvl1: bytes 0 to 85.
    const std::string header = LevelHeaderStartHex() +
                               "6C 76 6C 31 00 00 00 00  1C 00 00 00  76 00 00 00"
                               "A5 5A 00 00 00 00 ";
    // DataLength, the signature, two words and three kept bytes of 0: bytes 86 to 101.
    const std::string fixed = header + "00 1C  22 7B 1F 02  00 00 00 00  00 00 00 00 00 00 ";
    const struct {
        const char* what;
        std::string hex;
        const char* message;
    } cases[] = {
        {"header cut", LevelHeaderStartHex(),
         "the file ends after 64 bytes, where the TI-89 header should stand (bytes 0 to 85)"},
        {"data length cut", header + "00",
         "the file ends after 87 bytes, where the data length should stand (bytes 86 to 87)"},
        {"signature cut", header + "00 1C 22 7B 1F",
         "the file ends after 91 bytes, where the level signature should stand (bytes 88 to "
         "91)"},
        {"words cut", header + "00 1C 22 7B 1F 02 00 00 00",
         "the file ends after 95 bytes, where the level header words should stand (bytes 92 "
         "to 95)"},
        {"kept bytes cut", header + "00 1C 22 7B 1F 02 00 00 00 00 00 00 00 00",
         "the file ends after 100 bytes, where the level header bytes should stand (bytes 96 "
         "to 101)"},
        {"no tile set", fixed,
         "the file ends after 102 bytes, where the tile set should stand (byte 102)"},
        {"tile set 0", fixed + "00 00 01 00 01",
         "its tile-set byte (byte 102) is 0, but tile sets go from 1 to 10"},
        {"tile set 11", fixed + "0B 00 01 00 01",
         "its tile-set byte (byte 102) is 11, but tile sets go from 1 to 10"},
        {"size cut", fixed + "03 00 01 00",
         "the file ends after 106 bytes, where the level size should stand (bytes 103 to 106)"},
        {"last row -1", fixed + "03 FF FF 00 01",
         "its size (last row -1, last column 1) is outside 0 to 1000"},
        {"last column 1001", fixed + "03 00 01 03 E9",
         "its size (last row 1, last column 1001) is outside 0 to 1000"},
        {"no foreground count", fixed + "03 00 01 00 01 00",
         "the file ends after 108 bytes, where the foreground code count should stand (bytes "
         "107 to 108)"},
        {"foreground run cut", fixed + "03 00 01 00 01 00 01 04",
         "the file ends after 110 bytes, inside the foreground codes (code 1 of 1)"},
        {"no background count", fixed + "03 00 01 00 01 00 01 04 05 00",
         "the file ends after 112 bytes, where the background code count should stand (bytes "
         "111 to 112)"},
        {"background codes cut", fixed + "03 00 01 00 01 00 01 04 05 00 02 3C",
         "the file ends after 114 bytes, inside the background codes (code 2 of 2)"},
        {"foreground past row 1000", fixed + "03 00 00 00 00 00 13" + RepeatHex("37 05", 19),
         "its foreground codes place cells below row 1000, the last row a level can have (code "
         "19 of 19, at byte 145)"},
    };
    auto level = std::make_unique<Level>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto loaded = DecodeLevelFile(Hex(c.hex), *level);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), QString::fromUtf8(c.message));
    }
    // The worked example whole, and without its checksum, which the decoder does not read.
    for (const auto& bytes : {Hex(WorkedExampleHex()), WithoutChecksum(Hex(WorkedExampleHex()))})
        EXPECT_TRUE(DecodeLevelFile(bytes, *level));
}

}  // namespace
}  // namespace vorin::testing
