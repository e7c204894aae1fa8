// The window's refused saves: each says why, and nothing is written, no level
// file and no trace.
#include <QDir>
#include <functional>

#include "LevelFixtures.h"
#include "editor/LevelFileTraces.h"

namespace vorin::testing {
namespace {

using namespace vorin;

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
