// The folders made for a save's outputs.
#include "FileAccessFixture.h"
#include "system/NewFolders.h"

namespace vorin {
namespace {

// The folders made for a save go again, deepest first, unless kept; a folder that holds
// something stays, and one that was there is never removed.
TEST_F(FileAccessTest, FoldersMadeForASaveGoAgainUnlessKept) {
    {
        auto made = NewFolders::Make(at("a/b/c"));
        ASSERT_TRUE(made.has_value()) << Text(made.error());
        EXPECT_TRUE(QFileInfo(at("a/b/c")).isDir());
    }
    EXPECT_TRUE(Entries(folder()).isEmpty());

    ASSERT_TRUE(QDir(folder()).mkdir("a"));
    {
        auto made = NewFolders::Make(at("a/b/c"));
        ASSERT_TRUE(made.has_value());
        Put(at("a/b/kept"), Bytes(1, 1));
    }
    EXPECT_EQ(Entries(at("a/b")), QStringList{"kept"}) << "c went, b holds a file";
    {
        auto made = NewFolders::Make(at("a/x/y"));
        ASSERT_TRUE(made.has_value());
        (*made)->keep();
    }
    EXPECT_TRUE(QFileInfo(at("a/x/y")).isDir());

    Put(at("file"), Bytes(1, 1));
    const auto through = NewFolders::Make(at("file/deep"));
    ASSERT_FALSE(through.has_value());
    EXPECT_EQ(Text(through.error()), Text("\"" + at("file") + "\" is there and is not a folder"));
}

}  // namespace
}  // namespace vorin
