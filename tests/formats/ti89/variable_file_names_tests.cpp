// The file names of a group's variables, as TiLP gives them.
#include <gtest/gtest.h>

#include "VariableFixtures.h"
#include "formats/ti89/VariableFileNames.h"

namespace vorin::testing {
namespace {

TEST(GroupFile, NamesFilesAsTiLPDoesAndNeverOutsideTheFolder) {
    const struct {
        const char* folder;
        const char* name;
        std::uint8_t type;
        const char* file;
    } cases[] = {
        {"", "lvl1", 0x1C, "lvl1.89y"},
        {"main", "vrnx", 0x1C, "main.vrnx.89y"},
        {"main", "prog", 0x12, "main.prog.89p"},
        {"", "odd", 0x30, "odd.89?"},
        {"", "a/b", 0x1C, "a_b.89y"},
        {"..", "..", 0x1C, "__.__.89y"},
        {"", "../../x", 0x1C, "______x.89y"},
        {"", "\\x", 0x1C, "_x.89y"},
        {"", "\x1b]0;t\x07", 0x1C, "_]0;t_.89y"},
        {"", "", 0x1C, "_.89y"},
        {"\x7f", "a", 0x1C, "_.a.89y"},
        {"", "\x80\x8c\xe9", 0x1C, "\xce\xb1\xcf\x80\xc3\xa9.89y"},  // alpha, pi, e acute
        {"", "\x95z", 0x1C, "_z.89y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(VariableFileName(Variable(c.folder, c.name, c.type, {})),
                  QString::fromUtf8(c.file));
    }
}

}  // namespace
}  // namespace vorin::testing
