// Reading and plain writes of regular files against files that are not what they seem: pipes,
// devices, folders, link loops, names too long; and the one key of a file by every name.
#include "FileAccessFixture.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin {
namespace {

// --- Reading ---------------------------------------------------------------------------

TEST_F(FileAccessTest, ReadRefusesEveryHostileFileAndReadsTheRegularOnes) {
    // The limit of nearly every row; the two buffers stand on either side of it, at 100 and 101
    // bytes, to catch a comparison that is off by one.
    constexpr std::size_t kMax = 100;
    const auto fitting = Bytes(kMax, 1);
    const auto oversized = Bytes(kMax + 1, 2);
    // Longer than the 4096 bytes Linux takes for a whole path, so the lookup itself fails and no
    // file has to be made.
    const QString longName = at(QString(5000, QLatin1Char('n')));
    struct Case {
        const char* what;
        std::function<QString()> make;  // gives the path to read
        std::size_t maxBytes;
        Oversize oversize;
        std::optional<FileErrorKind> kind;  // none: the read succeeds
        const char* says;                   // in the reason
        std::vector<std::uint8_t> bytes{};  // read, when it succeeds
        std::int64_t size = -1;             // reported, when too large
    };
    // Each row makes its own path only when the loop reaches it, and all rows share one test
    // folder, so their names differ. The /dev/zero row asks for a prefix on purpose: an endless
    // device could fill 100 bytes with ease, and must still be refused for what it is.
    const std::vector<Case> cases = {
        {"a named pipe with no writer",
         [&] {
             MakeFifo(at("pipe"));
             return at("pipe");
         },
         kMax, Oversize::Refuse, FileErrorKind::NotAFile, "it is a named pipe, not a file"},
        {"/dev/zero", [] { return QStringLiteral("/dev/zero"); }, kMax, Oversize::ReadPrefix,
         FileErrorKind::NotAFile, "it is a character device, not a file"},
        {"/dev/urandom", [] { return QStringLiteral("/dev/urandom"); }, kMax, Oversize::Refuse,
         FileErrorKind::NotAFile, "it is a character device, not a file"},
        {"a socket",
         [&] {
             MakeSocket(at("sock"));
             return at("sock");
         },
         kMax, Oversize::Refuse, FileErrorKind::NotAFile, "it is a socket, not a file"},
        {"a folder",
         [&] {
             QDir().mkdir(at("folder"));
             return at("folder");
         },
         kMax, Oversize::Refuse, FileErrorKind::NotAFile, "it is a folder, not a file"},
        {"a symbolic link loop",
         [&] {
             // A symbolic link may name a target that is not there yet, so the first link dangles
             // until the second closes the circle.
             MakeLink(at("loopB"), at("loopA"));
             MakeLink(at("loopA"), at("loopB"));
             return at("loopA");
         },
         kMax, Oversize::Refuse, FileErrorKind::System, "Too many levels of symbolic links"},
        {"a symbolic link to nothing",
         [&] {
             MakeLink(at("gone"), at("dangling"));
             return at("dangling");
         },
         kMax, Oversize::Refuse, FileErrorKind::Missing,
         "it is a symbolic link to a file that does not exist"},
        {"a 5000-character name", [&] { return longName; }, kMax, Oversize::Refuse,
         FileErrorKind::System, "File name too long"},
        {"a missing file", [&] { return at("missing.89y"); }, kMax, Oversize::Refuse,
         FileErrorKind::Missing, "the file does not exist"},
        {"a file in a missing folder", [&] { return at("nodir/missing.89y"); }, kMax,
         Oversize::Refuse, FileErrorKind::Missing, "the file does not exist"},
        {"a file of exactly the limit",
         [&] {
             Put(at("fits"), fitting);
             return at("fits");
         },
         kMax, Oversize::Refuse, std::nullopt, "", fitting},
        {"a file one byte over the limit, refused",
         [&] {
             Put(at("over"), oversized);
             return at("over");
         },
         kMax,
         Oversize::Refuse,
         FileErrorKind::TooLarge,
         "101 bytes",
         {},
         kMax + 1},
        {"a file one byte over the limit, its start read",
         [&] {
             Put(at("over2"), oversized);
             return at("over2");
         },
         kMax,
         Oversize::ReadPrefix,
         std::nullopt,
         "",
         {oversized.begin(), oversized.begin() + kMax}},
        {"a symbolic link to a regular file",
         [&] {
             Put(at("real"), fitting);
             // The relative target is looked up from the folder that holds the link, not from the
             // working directory of the test.
             MakeLink(QStringLiteral("real"), at("link"));
             return at("link");
         },
         kMax, Oversize::Refuse, std::nullopt, "", fitting},
        // A kernel file says it is empty and holds more: the size seen by fstat is not trusted.
        {"a file larger than its stated size", [] { return QStringLiteral("/proc/self/status"); },
         10, Oversize::Refuse, FileErrorKind::TooLarge, "more than the 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        // Taken after make has run and before the read, so it tells what the row itself put there;
        // it is empty where nothing was found at the path.
        const auto before = LookAt(path);
        // A plain open of a pipe for reading waits until a writer comes, so a reader that blocks
        // has to fail here by the deadline instead of hanging the whole run.
        const auto read = WithinDeadline(
            kLimit, c.what, [&] { return ReadRegularFile(path, c.maxBytes, c.oversize); });
        // A row without a kind expects bytes. It leaves the loop body here, as the checks below
        // look into an error that a successful read does not have.
        if (!c.kind) {
            ASSERT_TRUE(read.has_value()) << Text(read.error().reason);
            // For the prefix row these are the first 100 of the 101 bytes, so a cut read counts as
            // a success.
            EXPECT_EQ(*read, c.bytes);
            continue;
        }
        ASSERT_FALSE(read.has_value());
        const QString& reason = read.error().reason;
        EXPECT_EQ(read.error().kind, *c.kind) << Text(reason);
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << Text(reason);
        // The C library words an error number it does not know this way, so the text would show
        // that the real cause was lost before the reason was made.
        EXPECT_FALSE(reason.contains(QLatin1String("Unknown error"))) << Text(reason);
        // A link loop or an overlong name is a failure of the lookup, and must not be told as a
        // missing file.
        if (*c.kind == FileErrorKind::System) {
            EXPECT_FALSE(reason.contains(QLatin1String("does not exist"))) << Text(reason);
        }
        if (*c.kind == FileErrorKind::TooLarge) {
            // The default of -1 means the row states no size. The refused file states 101; the
            // kernel file states none, as its length is not fixed, and has only the check below.
            if (c.size >= 0) {
                EXPECT_EQ(read.error().size, c.size);
            }
            // The size reported must explain the refusal. For the kernel file that rules out
            // passing on the stated size of 0, which would not be above its limit of 10.
            EXPECT_GT(read.error().size, static_cast<std::int64_t>(c.maxBytes));
        }
        if (!before) {
            EXPECT_FALSE(LookAt(path).has_value()) << "reading created it";
        }
    }
}

// Both ways of handling a file over the limit are tried on one whose size is far beyond it:
// refusing must still give the exact size, and a prefix must cost no more memory than the prefix.
TEST_F(FileAccessTest, AHugeFileIsMeasuredOrCutWithoutBeingReadWhole) {
    // A sparse file of 8 GiB: reading it whole would exhaust memory long before the end.
    constexpr std::int64_t kHuge = std::int64_t{8} << 30;
    Put(at("huge"), Bytes(16, 3));
    // Growing a file with truncate keeps its 16 bytes and adds a hole that reads as zeros, so the
    // test needs next to no disk space on a file system with sparse files.
    ASSERT_EQ(::truncate(Native(at("huge")).constData(), kHuge), 0);

    const auto refused = WithinDeadline(
        kLimit, "refusing", [&] { return ReadRegularFile(at("huge"), 4096, Oversize::Refuse); });
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, FileErrorKind::TooLarge);
    EXPECT_EQ(refused.error().size, kHuge);
    // The full number of bytes, 8589934592, has to be in the text, which also shows that the size
    // did not pass through 32 bits.
    EXPECT_TRUE(refused.error().reason.contains(QString::number(kHuge)))
        << Text(refused.error().reason);

    const auto start = WithinDeadline(kLimit, "a prefix", [&] {
        return ReadRegularFile(at("huge"), 4096, Oversize::ReadPrefix);
    });
    ASSERT_TRUE(start.has_value()) << Text(start.error().reason);
    ASSERT_EQ(start->size(), 4096u);
    // Size alone would not show a buffer reserved for the whole file and then cut down, so the
    // capacity is held to the limit too.
    EXPECT_LE(start->capacity(), 4096u);
    // The 16 bytes written, then 4080 zeros out of the hole.
    auto expected = Bytes(16, 3);
    expected.resize(4096, 0);
    EXPECT_EQ(*start, expected);
}

// Two names of one file share a key, also before the file exists; the save of several
// files refuses two outputs that are one file, however they are spelt.
TEST_F(FileAccessTest, OneFileHasOneKeyByEveryName) {
    ASSERT_TRUE(QDir(folder()).mkdir("o"));
    MakeLink("o", at("link"));
    // Taken while o/a.png does not exist, so this key can only rest on the folder and the name.
    // The last spelling below also passes through o/new, which is never made.
    const QByteArray key = FileKey(at("o/a.png"));
    for (const char* name : {"o/../o/a.png", "link/a.png", "o/./a.png", "o/new/../a.png"})
        EXPECT_EQ(FileKey(at(name)), key) << name;
    EXPECT_NE(FileKey(at("o/b.png")), key);
    // From here on the file exists and its key may be another than the one above, so the checks
    // below take fresh keys instead of comparing with the old one.
    Put(at("o/a.png"), Bytes(4, 1));
    // A hard link is a second name of equal rank for the same file, so equal keys here cannot come
    // from tidying up the spelling of a path.
    ASSERT_EQ(::link(Native(at("o/a.png")).constData(), Native(at("o/hard.png")).constData()), 0);
    EXPECT_EQ(FileKey(at("link/a.png")), FileKey(at("o/hard.png")));
    // Through folders still to be made, the name is the file it leads to once they are: an
    // existing file's key, not a name's. A ".." undoes only the folder before it.
    for (const char* name : {"new/../o/a.png", "new/../link/hard.png", "link/new/../a.png"})
        EXPECT_EQ(FileKey(at(name)), FileKey(at("o/hard.png"))) << name;
    // The first leads to new/a.png, as its ".." takes back only the o before it; the second stays
    // inside o/new. Neither is o/a.png, though the last part of the name is the same.
    for (const char* name : {"new/o/../a.png", "o/new/a.png"})
        EXPECT_NE(FileKey(at(name)), FileKey(at("o/a.png"))) << name;
    EXPECT_TRUE(SameFile(at("new/../o/a.png"), at("o/hard.png")));
    // Keys taken together, each folder resolved once, are the keys taken one by one.
    QStringList names;
    for (const char* name : {"o/a.png", "o/../o/a.png", "link/a.png", "o/hard.png", "o/b.png",
                             "o/new/a.png", "new/../o/a.png", "new/o/../a.png", "link", "o/."})
        names << at(name);
    // A bare relative name and an empty one go in as well, since the joint call must treat them
    // just as the single call does.
    names << QStringLiteral("a.png") << QString();
    const std::vector<QByteArray> together = FileKeys(names);
    // One key for each name, in the order given; the loop indexes both lists together, so a
    // shorter result has to end the test here.
    ASSERT_EQ(together.size(), std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(together[std::size_t(i)], FileKey(names[i])) << Text(names[i]);
    const std::vector<std::uint8_t> bytes = Bytes(8, 2);
    // Neither output exists yet and both carry the same bytes, so the refusal can rest only on the
    // two paths having one key.
    const FileToWrite twice[] = {{at("o/b.png"), bytes}, {at("link/b.png"), bytes}};
    const auto saved = WriteFilesSafely(twice);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(Text(saved.error()), Text("\"" + at("o/b.png") + "\" and \"" + at("link/b.png") +
                                        "\" would be written as one file"));
    // The refusal must come before any output is put in place, even the first, which would be
    // harmless alone.
    EXPECT_FALSE(QFileInfo::exists(at("o/b.png")));
}

// --- Plain writes and the scratch traces -------------------------------------------------

TEST_F(FileAccessTest, PlainWritesAndTracesRefuseWhatIsNotARegularFileWithoutBlocking) {
    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        // With no reader, a blocking open of a pipe for writing never returns.
        {"a named pipe",
         [&] {
             MakeFifo(at("pipe"));
             return at("pipe");
         },
         "is a named pipe, not a file"},
        {"a device", [] { return QStringLiteral("/dev/null"); },
         "is a character device, not a file"},
        {"a folder",
         [&] {
             QDir().mkdir(at("folder"));
             return at("folder");
         },
         "is a folder, not a file"},
        {"a symbolic link loop",
         [&] {
             MakeLink(at("loopB"), at("loopA"));
             MakeLink(at("loopA"), at("loopB"));
             return at("loopA");
         },
         "cannot be written: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        // Each row leaves something at its path, the loop included, so this look has to succeed:
        // the checks at the end read it without asking.
        const auto before = LookAt(path);
        const auto plain =
            WithinDeadline(kLimit, c.what, [&] { return WriteFilePlain(path, Bytes(20, 17)); });
        ASSERT_FALSE(plain.has_value());
        EXPECT_TRUE(plain.error().startsWith("\"" + path + "\" ")) << Text(plain.error());
        EXPECT_TRUE(plain.error().contains(QLatin1String(c.says))) << Text(plain.error());
        // Overwriting the start of a file goes by the same rule, but only its failure is checked
        // here, not a message.
        EXPECT_FALSE(
            WithinDeadline(kLimit, c.what, [&] { return OverwriteFileStart(path, Bytes(2, 18)); }));
        // This one has to learn what the file holds before it writes, so it could block or fail in
        // a read first; it must still give the very words of the plain write.
        const auto ifDifferent = WithinDeadline(
            kLimit, c.what, [&] { return WriteFileIfDifferent(path, Bytes(20, 17)); });
        ASSERT_FALSE(ifDifferent.has_value());
        EXPECT_EQ(ifDifferent.error(), plain.error());
        const auto after = LookAt(path);
        ASSERT_TRUE(after.has_value());
        // The mode holds the type of the file beside its permissions, so a pipe or link replaced
        // by a regular file would show here.
        EXPECT_EQ(after->st_mode, before->st_mode);
        EXPECT_EQ(after->st_size, before->st_size);
    }
}

TEST_F(FileAccessTest, PlainWritesReplaceTheFileAndTracesKeepItsTail) {
    Put(at("tiles.bmp"), Bytes(500, 19));
    // From 500 bytes down to 30: the comparison of the whole content fails if any of the old tail
    // is left behind.
    ASSERT_TRUE(WriteFilePlain(at("tiles.bmp"), Bytes(30, 20)).has_value());
    EXPECT_EQ(ReadFileBytes(at("tiles.bmp")), Bytes(30, 20));
    ASSERT_TRUE(WriteFilePlain(at("new.bmp"), Bytes(5, 21)).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(5, 21));
    ASSERT_TRUE(WriteFilePlain(at("new.bmp"), Bytes(8, 22)).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(8, 22));
    // Written only when the bytes differ: in content, in length, or with no file at all.
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(8, 22)), false);
    // Same length of 8 with other content, so comparing sizes alone would wrongly skip this write;
    // the next call changes the length to 9.
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(8, 23)), true);
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(8, 23));
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(9, 23)), true);
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(9, 23));
    EXPECT_EQ(WriteFileIfDifferent(at("other.bmp"), Bytes(3, 24)), true);
    EXPECT_EQ(ReadFileBytes(at("other.bmp")), Bytes(3, 24));

    // No trace file exists yet, so the first call has to create it.
    ASSERT_TRUE(OverwriteFileStart(at("trace"), std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(ReadFileBytes(at("trace")), (std::vector<std::uint8_t>{0xAA, 0xBB}));
    Put(at("trace"), {1, 2, 3, 4, 5});
    // Two bytes over a file of five: 1 and 2 are replaced while 3, 4 and 5 stay, so the file must
    // not be emptied when it is opened, unlike in a plain write.
    ASSERT_TRUE(OverwriteFileStart(at("trace"), std::vector<std::uint8_t>{0xCC, 0xDD}));
    EXPECT_EQ(ReadFileBytes(at("trace")), (std::vector<std::uint8_t>{0xCC, 0xDD, 3, 4, 5}));
}

}  // namespace
}  // namespace vorin
