// The folders made for a save's outputs.
#include "FileAccessFixture.h"
#include "system/NewFolders.h"
#include "system/SafeSave.h"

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

// The folders are walked and made by descriptors: a path renamed after they were made still
// has its files written into the last folder made and its folders removed where they were
// made, while a folder of that name made meanwhile by another program stays.
TEST_F(FileAccessTest, FoldersMadeForASaveAreHeldWhateverThePathNamesLater) {
    {
        auto made = NewFolders::Make(at("a/b/c"));
        ASSERT_TRUE(made.has_value()) << Text(made.error());
        ASSERT_EQ(::rename(Native(at("a")).constData(), Native(at("z")).constData()), 0);
        ASSERT_TRUE(QDir().mkpath(at("a/b/c")));  // another program's
        const auto bytes = Bytes(5, 1);
        const FileToWrite file{at("a/b/c/out.png"), bytes, Existing::Replace, (*made)->folder()};
        ASSERT_TRUE(WriteFilesSafely({&file, 1}));
        EXPECT_EQ(ReadFileBytes(at("z/b/c/out.png")), Bytes(5, 1));
        EXPECT_TRUE(Entries(at("a/b/c")).isEmpty());
        ASSERT_TRUE(QFile::remove(at("z/b/c/out.png")));
    }
    EXPECT_EQ(Entries(folder()), (QStringList{"a", "z"})) << "z was a, and is no longer named so";
    EXPECT_TRUE(Entries(at("z")).isEmpty());
    EXPECT_TRUE(QFileInfo(at("a/b/c")).isDir());
}

}  // namespace
}  // namespace vorin
