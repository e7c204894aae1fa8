// Saving a level: the bytes of the file, the refusals, and what TI link
// software makes of the file.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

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

}  // namespace
}  // namespace vorin::testing
