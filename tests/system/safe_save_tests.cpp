// The safe save against files that are not what they seem, a file another program changes,
// a folder the user may not write, a full disk and a read-only file system.
#include "FileAccessFixture.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin {
namespace {

// --- Safe saves --------------------------------------------------------------------------

TEST_F(FileAccessTest, ASaveOntoWhatIsNotARegularFileIsRefusedAndLeavesItAsItWas) {
    const auto bytes = Bytes(50, 4);
    // 5000 characters is beyond the 255 bytes that common Linux file systems allow for one name,
    // so the system itself refuses it and nothing can be there before or after.
    const QString longName = at(QString(5000, QLatin1Char('n')));
    struct Case {
        const char* what;
        // Called when its case's turn comes, so what it makes is there for that case's snapshots.
        // The lambdas capture the fixture to reach at(), which a plain function pointer could not
        // do.
        std::function<QString()> make;
        const char* says;
    };
    // The cases share one test folder and nothing is cleared between them, so each needs names of
    // its own.
    const std::vector<Case> cases = {
        {"a named pipe",
         [&] {
             MakeFifo(at("pipe"));
             return at("pipe");
         },
         "is a named pipe, not a file"},
        {"a device", [] { return QStringLiteral("/dev/null"); },
         "is a character device, not a file"},
        {"a link to a device",
         [&] {
             // The refusal must speak of the device and not of the link, which shows that the link
             // is followed before the kind of file is judged.
             MakeLink(QStringLiteral("/dev/null"), at("null"));
             return at("null");
         },
         "is a character device, not a file"},
        {"a socket",
         [&] {
             MakeSocket(at("sock"));
             return at("sock");
         },
         "is a socket, not a file"},
        {"a folder",
         [&] {
             QDir().mkdir(at("folder"));
             // Gives the folder some content, so that the check after the loop can tell a kept
             // folder from one emptied or made anew.
             Put(at("folder/inside"), Bytes(3, 5));
             return at("folder");
         },
         "is a folder, not a file"},
        {"a symbolic link loop",
         [&] {
             // The first argument is what the link holds and the second is where it stands, so
             // loopA leads to loopB and loopB back to loopA.
             MakeLink(at("loopB"), at("loopA"));
             MakeLink(at("loopA"), at("loopB"));
             return at("loopA");
         },
         "cannot be written: Too many levels of symbolic links"},
        // The file a link to nothing names is not the one the user picked: nothing is created.
        {"a symbolic link to nothing",
         [&] {
             MakeLink(at("gone"), at("dangling"));
             return at("dangling");
         },
         "cannot be written: it is a symbolic link to a file that does not exist"},
        {"a 5000-character name", [&] { return longName; },
         "cannot be written: File name too long"},
        {"a missing folder", [&] { return at("nodir/x.89y"); }, "cannot be written: No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        // Taken after make(), so it describes the thing to be kept. It is empty for the long name
        // and the missing folder. LookAt reports a link itself, not its target, so a replaced link
        // would show.
        const auto before = LookAt(path);
        const QStringList entries = Entries(folder());
        // New content made beside the target of the device cases would land in /dev, where the
        // listing of the test folder would miss it.
        const QStringList devEntries = Entries(QStringLiteral("/dev"));

        // Opening a named pipe for writing blocks until a reader comes, and none does here. The
        // deadline turns such a hang into a failure of this case.
        const auto saved =
            WithinDeadline(kLimit, c.what, [&] { return WriteFileSafely(path, bytes); });
        ASSERT_FALSE(saved.has_value());
        // The message starts with the path the caller gave, also when the fault lies with what a
        // link leads to.
        EXPECT_TRUE(saved.error().startsWith("\"" + path + "\" ")) << Text(saved.error());
        EXPECT_TRUE(saved.error().contains(QLatin1String(c.says))) << Text(saved.error());
        EXPECT_FALSE(saved.error().contains(QLatin1String("Unknown error")));

        const auto after = LookAt(path);
        // Where nothing was at the path, nothing may be there now, so the two must agree before
        // either is read.
        ASSERT_EQ(after.has_value(), before.has_value());
        if (after) {
            EXPECT_EQ(after->st_mode, before->st_mode) << "still the same kind of thing";
            // A new file renamed over the old one can have the same mode but brings its own inode
            // number, so the mode alone would not show a replacement.
            EXPECT_EQ(after->st_ino, before->st_ino) << "not replaced";
        }
        EXPECT_EQ(Entries(folder()), entries) << "no stray file";
        EXPECT_EQ(Entries(QStringLiteral("/dev")), devEntries);
    }
    EXPECT_EQ(Entries(at("folder")), QStringList{"inside"});
}

TEST_F(FileAccessTest, ASaveReplacesTheContentAndKeepsThePermissionBits) {
    // 0640 is not what a new file gets under the usual umask of 022 (0644), so the bits must come
    // from the old file. The old content is longer than the new, 300 bytes against 40, so a tail
    // left behind would show.
    Put(at("old.89y"), Bytes(300, 6), 0640);
    const auto bytes = Bytes(40, 7);
    ASSERT_TRUE(WriteFileSafely(at("old.89y"), bytes).has_value());
    EXPECT_EQ(ReadFileBytes(at("old.89y")), bytes);
    // 07777 cuts off the file type, leaving the permission, set-id and sticky bits.
    EXPECT_EQ(LookAt(at("old.89y"))->st_mode & 07777, 0640u);

    // A new file gets the rights any new file gets under the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // Empty content is a valid save: it makes a file of no bytes. The umask can be read only by
    // setting one, which is why it was set and put back just above.
    ASSERT_TRUE(WriteFileSafely(at("new.89y"), {}).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.89y")), std::vector<std::uint8_t>{});
    // With a umask of 022 this is 0666 & ~022 = 0644. Private rights left over from a temporary
    // file, such as 0600, would fail here.
    EXPECT_EQ(LookAt(at("new.89y"))->st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(Entries(folder()), (QStringList{"new.89y", "old.89y"}));
}

// A rewrite in place replaces only the file it read: one written over or replaced since stays.
TEST_F(FileAccessTest, ARewriteInPlaceKeepsAFileChangedSinceItWasRead) {
    const struct {
        const char* what;
        void (*change)(const QString& path);
    } cases[] = {
        {"written over in place, same size", [](const QString& path) { Put(path, Bytes(50, 2)); }},
        {"replaced by another file",
         [](const QString& path) {
             // Made beside the old file, hence on the same file system, where rename replaces in
             // one step. The size stays 50 but the inode is another.
             Put(path + ".new", Bytes(50, 3));
             ASSERT_EQ(::rename(Native(path + ".new").constData(), Native(path).constData()), 0);
         }},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts from a fresh file, since the case before left it changed or removed.
        Put(at("level.89y"), Bytes(50, 1));
        FileStamp stamp;
        // The read fills the stamp that the save later compares with the file. The limit of 100 is
        // above the 50 bytes, so Oversize::Refuse does not come into play.
        ASSERT_TRUE(ReadRegularFile(at("level.89y"), 100, Oversize::Refuse, &stamp));
        c.change(at("level.89y"));
        // What the other program left, which the refused save must not touch. An empty vector
        // stands for no file; no case leaves an empty one.
        const auto kept = QFileInfo::exists(at("level.89y")) ? ReadFileBytes(at("level.89y"))
                                                             : std::vector<std::uint8_t>{};
        const auto saved = WriteFileSafely(at("level.89y"), Bytes(60, 9), &stamp);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().contains(QLatin1String("it changed after it was read")))
            << Text(saved.error());
        EXPECT_EQ(QFileInfo::exists(at("level.89y")) ? ReadFileBytes(at("level.89y"))
                                                     : std::vector<std::uint8_t>{},
                  kept);
        // One file, or none in the removed case: the refused save neither brings the file back nor
        // leaves its new content under another name.
        EXPECT_LE(Entries(folder()).size(), 1);
    }
    // The counterpart: with nothing changed since the read, the same stamp lets the save through.
    // A save that refused every stamp would pass the loop above but fail here.
    Put(at("level.89y"), Bytes(50, 1));
    FileStamp stamp;
    ASSERT_TRUE(ReadRegularFile(at("level.89y"), 100, Oversize::Refuse, &stamp));
    ASSERT_TRUE(WriteFileSafely(at("level.89y"), Bytes(60, 9), &stamp));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), Bytes(60, 9));
}

// Several files are saved together or not at all: a target that cannot be written stops the
// save before any other is replaced, and two outputs naming one file are refused.
TEST_F(FileAccessTest, ASaveOfSeveralFilesWritesAllOrNone) {
    Put(at("a.png"), Bytes(10, 1));
    ASSERT_TRUE(QDir(folder()).mkdir("c.tmx"));
    const auto one = Bytes(20, 2), two = Bytes(30, 3);
    // The folder comes last on purpose: a save going file by file would have replaced a.png and
    // made b.png before it met the refusal.
    const FileToWrite folderLast[] = {{at("a.png"), one}, {at("b.png"), two}, {at("c.tmx"), two}};
    const auto refused = WriteFilesSafely(folderLast);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QLatin1String("is a folder, not a file")));
    EXPECT_EQ(ReadFileBytes(at("a.png")), Bytes(10, 1));
    EXPECT_EQ(Entries(folder()), (QStringList{"a.png", "c.tmx"}));

    // The two spellings differ as text, and b.png does not exist yet, so neither comparing the
    // strings nor looking up the file itself would show that they are one.
    const FileToWrite twice[] = {{at("b.png"), one}, {folder() + "/./b.png", two}};
    EXPECT_FALSE(WriteFilesSafely(twice));
    EXPECT_EQ(Entries(folder()), (QStringList{"a.png", "c.tmx"}));

    // One target is replaced and the other is new, so both kinds go through in one save.
    const FileToWrite both[] = {{at("a.png"), one}, {at("b.png"), two}};
    ASSERT_TRUE(WriteFilesSafely(both));
    EXPECT_EQ(ReadFileBytes(at("a.png")), one);
    EXPECT_EQ(ReadFileBytes(at("b.png")), two);
    EXPECT_EQ(Entries(folder()), (QStringList{"a.png", "b.png", "c.tmx"}));
}

TEST_F(FileAccessTest, ASaveThroughSymbolicLinksWritesTheFinalTargetAndKeepsTheLinks) {
    // link -> hop -> ../levels/real.89y: the new content is made beside the real file.
    ASSERT_TRUE(QDir().mkdir(at("levels")));
    ASSERT_TRUE(QDir().mkdir(at("links")));
    Put(at("levels/real.89y"), Bytes(200, 8), 0600);
    // A relative link is resolved from the folder it stands in, here links, not from the working
    // directory.
    MakeLink(QStringLiteral("../levels/real.89y"), at("links/hop"));
    MakeLink(QStringLiteral("hop"), at("links/link.89y"));
    const auto realBefore = LookAt(at("levels/real.89y"));

    const auto bytes = Bytes(70, 9);
    const auto saved = WriteFileSafely(at("links/link.89y"), bytes);
    ASSERT_TRUE(saved.has_value()) << Text(saved.error());

    for (const char* link : {"links/link.89y", "links/hop"}) {
        // A save that renamed its new file onto the given path would leave a regular file here
        // instead of the link.
        const auto st = LookAt(at(link));
        ASSERT_TRUE(st.has_value());
        EXPECT_TRUE(S_ISLNK(st->st_mode)) << link << " stays a link";
    }
    EXPECT_EQ(LinkText(at("links/link.89y")), "hop");
    EXPECT_EQ(LinkText(at("links/hop")), "../levels/real.89y");
    EXPECT_EQ(ReadFileBytes(at("levels/real.89y")), bytes);
    EXPECT_EQ(LookAt(at("levels/real.89y"))->st_mode, realBefore->st_mode);
    // With the two folders apart, these listings show a stray file in either one.
    EXPECT_EQ(Entries(at("levels")), QStringList{"real.89y"});
    EXPECT_EQ(Entries(at("links")), (QStringList{"hop", "link.89y"}));
}

TEST_F(FileAccessTest, ASaveTheUserMayNotMakeIsRefusedAndChangesNothing) {
    // Rights for an ordinary user: through the test folder, into "open", but not into "shut".
    ASSERT_EQ(::chmod(Native(folder()).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkdir(at("shut")));
    ASSERT_TRUE(QDir().mkdir(at("open")));
    const auto old = Bytes(30, 10);
    // Put here before the folder loses its write permission below.
    Put(at("shut/level.89y"), old, 0666);  // the file may be written, its folder not
    Put(at("open/level.89y"), old, 0444);  // the folder may be written, the file not
    ASSERT_EQ(::chmod(Native(at("shut")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(Native(at("open")).constData(), 0777), 0);

    // In turn: a writable file whose folder takes no new file beside it, a read-only file that a
    // rename in its open folder could still replace, and a new name in a folder that takes none.
    // The second is refused only if the file's own rights are looked at.
    for (const char* file : {"shut/level.89y", "open/level.89y", "shut/new.89y"}) {
        SCOPED_TRACE(file);
        const QString path = at(file);
        const QString parent = QFileInfo(path).path();
        const QStringList entries = Entries(parent);
        // Declared outside the block to outlive it. As made, it holds success, so the check below
        // cannot pass without the save's own refusal.
        std::expected<void, QString> saved;
        {
            // Root is not held back by permission bits. The other rights last until the block
            // ends, so the checks run with the test's own again.
            const AsOrdinaryUser user;
            saved = WriteFileSafely(path, Bytes(60, 11));
        }
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(Text(saved.error()),
                  Text("\"" + path + "\" cannot be written: Permission denied"));
        EXPECT_EQ(Entries(parent), entries);
    }
    EXPECT_EQ(ReadFileBytes(at("shut/level.89y")), old);
    EXPECT_EQ(ReadFileBytes(at("open/level.89y")), old);
}

// A name that must stay free is taken only while it is: one made by another program after the
// save began is kept, and a save of several files then writes none.
TEST_F(FileAccessTest, ANameThatMustStayFreeIsTakenOnlyWhileItIs) {
    // The name is free now, so opening succeeds; whether it still is gets decided at commit.
    auto stream = SafeFileStream::Open(at("new.89y"), nullptr, Existing::Keep);
    ASSERT_TRUE(stream.has_value()) << Text(stream.error());
    (*stream)->write(Bytes(40, 1));
    Put(at("new.89y"), Bytes(10, 2));  // another program's, in the meantime
    const auto committed = (*stream)->commit();
    ASSERT_FALSE(committed.has_value());
    EXPECT_EQ(Text(committed.error()),
              Text("\"" + at("new.89y") +
                   "\" cannot be written: a file of that name was made after it was checked (by "
                   "another program), and it is kept"));
    EXPECT_EQ(ReadFileBytes(at("new.89y")), Bytes(10, 2));
    // The stream is still alive here, so the failed commit itself must have cleared away its
    // unfinished file.
    EXPECT_EQ(Entries(folder()), QStringList{"new.89y"});

    const auto refused = SafeFileStream::Open(at("new.89y"), nullptr, Existing::Keep);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().contains("a file of that name is there")) << Text(refused.error());
    const std::vector<std::uint8_t> first = Bytes(20, 3);
    // first.89y is free and could be written, but the taken second name must stop it too.
    const FileToWrite both[] = {{at("first.89y"), first, Existing::Keep},
                                {at("new.89y"), first, Existing::Keep}};
    EXPECT_FALSE(WriteFilesSafely(both).has_value());
    EXPECT_EQ(Entries(folder()), QStringList{"new.89y"});
}

TEST_F(SmallDiskTest, AFullDiskFailsTheSaveWithItsReasonAndKeepsTheOldFile) {
    const auto old = Bytes(1000, 12);
    Put(at("level.89y"), old);
    SmallDisk::Fill(at("filler"));
    // Old and new content exist side by side during a save, so after the filler goes there must be
    // room for 1000 + 16384 = 17384 bytes.
    const auto large = Bytes(16 * 1024, 13);

    const auto saved = WriteFileSafely(at("level.89y"), large);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(Text(saved.error()),
              Text("\"" + at("level.89y") + "\" cannot be written: No space left on device"));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
    // The partly written new file must be gone, or it would go on holding space on the full disk.
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"filler", "level.89y"}));

    // With room again the same save goes through.
    ASSERT_TRUE(QFile::remove(at("filler")));
    ASSERT_TRUE(WriteFileSafely(at("level.89y"), large).has_value());
    EXPECT_EQ(ReadFileBytes(at("level.89y")), large);
    EXPECT_EQ(Entries(dir_.path()), QStringList{"level.89y"});
}

TEST_F(SmallDiskTest, AReadOnlyFileSystemIsNamedAsSuch) {
    const auto old = Bytes(100, 14);
    Put(at("level.89y"), old);
    // MS_REMOUNT changes the flags of the mount already there, so the file put above stays. It
    // needs the right to mount, and the error text tells when that is lacking.
    ASSERT_EQ(::mount(nullptr, Native(dir_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                      "size=64k"),
              0)
        << std::strerror(errno);
    const auto saved = WriteFileSafely(at("level.89y"), Bytes(10, 15));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(Text(saved.error()),
              Text("\"" + at("level.89y") + "\" cannot be written: Read-only file system"));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
    // The two other ways of writing must fail as well. The last check reads the whole file, so a
    // truncation by the first or two changed bytes from the second would show.
    EXPECT_FALSE(WriteFilePlain(at("level.89y"), Bytes(10, 15)).has_value());
    EXPECT_FALSE(OverwriteFileStart(at("level.89y"), Bytes(2, 16)));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
}

}  // namespace
}  // namespace vorin
