// File access against files that are not what they seem: pipes, devices, folders, link
// loops, names too long, a full disk, a folder the user may not write.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Deadline.h"
#include "OrdinaryUser.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "system/NewFolders.h"
#include "system/RegularFile.h"
#include "system/SafeSave.h"

namespace vorin {
namespace {

using namespace std::chrono_literals;
using vorin::testing::AsOrdinaryUser;
using vorin::testing::ReadFileBytes;
using vorin::testing::SmallDisk;
using vorin::testing::WithinDeadline;

constexpr auto kLimit = 10s;

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::string Text(const QString& s) {
    return s.toStdString();
}
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// What the test file system holds at a path, read without following a last link.
std::optional<struct stat> LookAt(const QString& path) {
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

void Put(const QString& path, const std::vector<std::uint8_t>& bytes, mode_t mode = 0644) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Text(path);
    ASSERT_EQ(
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
    file.close();
    ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
}

void MakeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(Native(path).constData(), 0666), 0);
}
void MakeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0);
}
void MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = Native(path);
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the socket file stays
}

std::string LinkText(const QString& link) {
    char text[4096];
    const ssize_t n = ::readlink(Native(link).constData(), text, sizeof text);
    return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString at(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }

    QTemporaryDir dir_;
};

// --- Reading ---------------------------------------------------------------------------

TEST_F(FileAccessTest, ReadRefusesEveryHostileFileAndReadsTheRegularOnes) {
    constexpr std::size_t kMax = 100;
    const auto fitting = Bytes(kMax, 1);
    const auto oversized = Bytes(kMax + 1, 2);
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
        const auto before = LookAt(path);
        const auto read = WithinDeadline(
            kLimit, c.what, [&] { return ReadRegularFile(path, c.maxBytes, c.oversize); });
        if (!c.kind) {
            ASSERT_TRUE(read.has_value()) << Text(read.error().reason);
            EXPECT_EQ(*read, c.bytes);
            continue;
        }
        ASSERT_FALSE(read.has_value());
        const QString& reason = read.error().reason;
        EXPECT_EQ(read.error().kind, *c.kind) << Text(reason);
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << Text(reason);
        EXPECT_FALSE(reason.contains(QLatin1String("Unknown error"))) << Text(reason);
        if (*c.kind == FileErrorKind::System) {
            EXPECT_FALSE(reason.contains(QLatin1String("does not exist"))) << Text(reason);
        }
        if (*c.kind == FileErrorKind::TooLarge) {
            if (c.size >= 0) {
                EXPECT_EQ(read.error().size, c.size);
            }
            EXPECT_GT(read.error().size, static_cast<std::int64_t>(c.maxBytes));
        }
        if (!before) {
            EXPECT_FALSE(LookAt(path).has_value()) << "reading created it";
        }
    }
}

TEST_F(FileAccessTest, AHugeFileIsMeasuredOrCutWithoutBeingReadWhole) {
    // A sparse file of 8 GiB: reading it whole would exhaust memory long before the end.
    constexpr std::int64_t kHuge = std::int64_t{8} << 30;
    Put(at("huge"), Bytes(16, 3));
    ASSERT_EQ(::truncate(Native(at("huge")).constData(), kHuge), 0);

    const auto refused = WithinDeadline(
        kLimit, "refusing", [&] { return ReadRegularFile(at("huge"), 4096, Oversize::Refuse); });
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, FileErrorKind::TooLarge);
    EXPECT_EQ(refused.error().size, kHuge);
    EXPECT_TRUE(refused.error().reason.contains(QString::number(kHuge)))
        << Text(refused.error().reason);

    const auto start = WithinDeadline(kLimit, "a prefix", [&] {
        return ReadRegularFile(at("huge"), 4096, Oversize::ReadPrefix);
    });
    ASSERT_TRUE(start.has_value()) << Text(start.error().reason);
    ASSERT_EQ(start->size(), 4096u);
    EXPECT_LE(start->capacity(), 4096u);
    auto expected = Bytes(16, 3);
    expected.resize(4096, 0);
    EXPECT_EQ(*start, expected);
}

// --- Safe saves --------------------------------------------------------------------------

TEST_F(FileAccessTest, ASaveOntoWhatIsNotARegularFileIsRefusedAndLeavesItAsItWas) {
    const auto bytes = Bytes(50, 4);
    const QString longName = at(QString(5000, QLatin1Char('n')));
    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* says;
    };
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
             Put(at("folder/inside"), Bytes(3, 5));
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
        const auto before = LookAt(path);
        const QStringList entries = Entries(folder());
        const QStringList devEntries = Entries(QStringLiteral("/dev"));

        const auto saved =
            WithinDeadline(kLimit, c.what, [&] { return WriteFileSafely(path, bytes); });
        ASSERT_FALSE(saved.has_value());
        EXPECT_TRUE(saved.error().startsWith("\"" + path + "\" ")) << Text(saved.error());
        EXPECT_TRUE(saved.error().contains(QLatin1String(c.says))) << Text(saved.error());
        EXPECT_FALSE(saved.error().contains(QLatin1String("Unknown error")));

        const auto after = LookAt(path);
        ASSERT_EQ(after.has_value(), before.has_value());
        if (after) {
            EXPECT_EQ(after->st_mode, before->st_mode) << "still the same kind of thing";
            EXPECT_EQ(after->st_ino, before->st_ino) << "not replaced";
        }
        EXPECT_EQ(Entries(folder()), entries) << "no stray file";
        EXPECT_EQ(Entries(QStringLiteral("/dev")), devEntries);
    }
    EXPECT_EQ(Entries(at("folder")), QStringList{"inside"});
}

TEST_F(FileAccessTest, ASaveReplacesTheContentAndKeepsThePermissionBits) {
    Put(at("old.89y"), Bytes(300, 6), 0640);
    const auto bytes = Bytes(40, 7);
    ASSERT_TRUE(WriteFileSafely(at("old.89y"), bytes).has_value());
    EXPECT_EQ(ReadFileBytes(at("old.89y")), bytes);
    EXPECT_EQ(LookAt(at("old.89y"))->st_mode & 07777, 0640u);

    // A new file gets the rights any new file gets under the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(WriteFileSafely(at("new.89y"), {}).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.89y")), std::vector<std::uint8_t>{});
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
             Put(path + ".new", Bytes(50, 3));
             ASSERT_EQ(::rename(Native(path + ".new").constData(), Native(path).constData()), 0);
         }},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(at("level.89y"), Bytes(50, 1));
        FileStamp stamp;
        ASSERT_TRUE(ReadRegularFile(at("level.89y"), 100, Oversize::Refuse, &stamp));
        c.change(at("level.89y"));
        const auto kept = QFileInfo::exists(at("level.89y")) ? ReadFileBytes(at("level.89y"))
                                                             : std::vector<std::uint8_t>{};
        const auto saved = WriteFileSafely(at("level.89y"), Bytes(60, 9), &stamp);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().contains(QLatin1String("it changed after it was read")))
            << Text(saved.error());
        EXPECT_EQ(QFileInfo::exists(at("level.89y")) ? ReadFileBytes(at("level.89y"))
                                                     : std::vector<std::uint8_t>{},
                  kept);
        EXPECT_LE(Entries(folder()).size(), 1);
    }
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
    const FileToWrite folderLast[] = {{at("a.png"), one}, {at("b.png"), two}, {at("c.tmx"), two}};
    const auto refused = WriteFilesSafely(folderLast);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QLatin1String("is a folder, not a file")));
    EXPECT_EQ(ReadFileBytes(at("a.png")), Bytes(10, 1));
    EXPECT_EQ(Entries(folder()), (QStringList{"a.png", "c.tmx"}));

    const FileToWrite twice[] = {{at("b.png"), one}, {folder() + "/./b.png", two}};
    EXPECT_FALSE(WriteFilesSafely(twice));
    EXPECT_EQ(Entries(folder()), (QStringList{"a.png", "c.tmx"}));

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
    MakeLink(QStringLiteral("../levels/real.89y"), at("links/hop"));
    MakeLink(QStringLiteral("hop"), at("links/link.89y"));
    const auto realBefore = LookAt(at("levels/real.89y"));

    const auto bytes = Bytes(70, 9);
    const auto saved = WriteFileSafely(at("links/link.89y"), bytes);
    ASSERT_TRUE(saved.has_value()) << Text(saved.error());

    for (const char* link : {"links/link.89y", "links/hop"}) {
        const auto st = LookAt(at(link));
        ASSERT_TRUE(st.has_value());
        EXPECT_TRUE(S_ISLNK(st->st_mode)) << link << " stays a link";
    }
    EXPECT_EQ(LinkText(at("links/link.89y")), "hop");
    EXPECT_EQ(LinkText(at("links/hop")), "../levels/real.89y");
    EXPECT_EQ(ReadFileBytes(at("levels/real.89y")), bytes);
    EXPECT_EQ(LookAt(at("levels/real.89y"))->st_mode, realBefore->st_mode);
    EXPECT_EQ(Entries(at("levels")), QStringList{"real.89y"});
    EXPECT_EQ(Entries(at("links")), (QStringList{"hop", "link.89y"}));
}

TEST_F(FileAccessTest, ASaveTheUserMayNotMakeIsRefusedAndChangesNothing) {
    // Rights for an ordinary user: through the test folder, into "open", but not into "shut".
    ASSERT_EQ(::chmod(Native(folder()).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkdir(at("shut")));
    ASSERT_TRUE(QDir().mkdir(at("open")));
    const auto old = Bytes(30, 10);
    Put(at("shut/level.89y"), old, 0666);  // the file may be written, its folder not
    Put(at("open/level.89y"), old, 0444);  // the folder may be written, the file not
    ASSERT_EQ(::chmod(Native(at("shut")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(Native(at("open")).constData(), 0777), 0);

    for (const char* file : {"shut/level.89y", "open/level.89y", "shut/new.89y"}) {
        SCOPED_TRACE(file);
        const QString path = at(file);
        const QString parent = QFileInfo(path).path();
        const QStringList entries = Entries(parent);
        std::expected<void, QString> saved;
        {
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
    EXPECT_EQ(Entries(folder()), QStringList{"new.89y"});

    const auto refused = SafeFileStream::Open(at("new.89y"), nullptr, Existing::Keep);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().contains("a file of that name is there")) << Text(refused.error());
    const std::vector<std::uint8_t> first = Bytes(20, 3);
    const FileToWrite both[] = {{at("first.89y"), first, Existing::Keep},
                                {at("new.89y"), first, Existing::Keep}};
    EXPECT_FALSE(WriteFilesSafely(both).has_value());
    EXPECT_EQ(Entries(folder()), QStringList{"new.89y"});
}

// Two names of one file share a key, also before the file exists; the save of several
// files refuses two outputs that are one file, however they are spelt.
TEST_F(FileAccessTest, OneFileHasOneKeyByEveryName) {
    ASSERT_TRUE(QDir(folder()).mkdir("o"));
    MakeLink("o", at("link"));
    const QByteArray key = FileKey(at("o/a.png"));
    for (const char* name : {"o/../o/a.png", "link/a.png", "o/./a.png", "o/new/../a.png"})
        EXPECT_EQ(FileKey(at(name)), key) << name;
    EXPECT_NE(FileKey(at("o/b.png")), key);
    Put(at("o/a.png"), Bytes(4, 1));
    ASSERT_EQ(::link(Native(at("o/a.png")).constData(), Native(at("o/hard.png")).constData()), 0);
    EXPECT_EQ(FileKey(at("link/a.png")), FileKey(at("o/hard.png")));
    const std::vector<std::uint8_t> bytes = Bytes(8, 2);
    const FileToWrite twice[] = {{at("o/b.png"), bytes}, {at("link/b.png"), bytes}};
    const auto saved = WriteFilesSafely(twice);
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().contains("another output of the same save is that file"));
    EXPECT_FALSE(QFileInfo::exists(at("o/b.png")));
}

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

// A small file system of its own, mounted for one test; skipped where mounting is not allowed.
class SmallDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (const std::string refused = disk_.mount(dir_.path()); !refused.empty())
            GTEST_SKIP() << refused;
    }
    void TearDown() override { disk_.unmount(); }
    QString at(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    SmallDisk disk_;
};

TEST_F(SmallDiskTest, AFullDiskFailsTheSaveWithItsReasonAndKeepsTheOldFile) {
    const auto old = Bytes(1000, 12);
    Put(at("level.89y"), old);
    SmallDisk::Fill(at("filler"));
    const auto large = Bytes(16 * 1024, 13);

    const auto saved = WriteFileSafely(at("level.89y"), large);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(Text(saved.error()),
              Text("\"" + at("level.89y") + "\" cannot be written: No space left on device"));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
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
    ASSERT_EQ(::mount(nullptr, Native(dir_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                      "size=64k"),
              0)
        << std::strerror(errno);
    const auto saved = WriteFileSafely(at("level.89y"), Bytes(10, 15));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(Text(saved.error()),
              Text("\"" + at("level.89y") + "\" cannot be written: Read-only file system"));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
    EXPECT_FALSE(WriteFilePlain(at("level.89y"), Bytes(10, 15)).has_value());
    EXPECT_FALSE(OverwriteFileStart(at("level.89y"), Bytes(2, 16)));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), old);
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
        const auto before = LookAt(path);
        const auto plain =
            WithinDeadline(kLimit, c.what, [&] { return WriteFilePlain(path, Bytes(20, 17)); });
        ASSERT_FALSE(plain.has_value());
        EXPECT_TRUE(plain.error().startsWith("\"" + path + "\" ")) << Text(plain.error());
        EXPECT_TRUE(plain.error().contains(QLatin1String(c.says))) << Text(plain.error());
        EXPECT_FALSE(
            WithinDeadline(kLimit, c.what, [&] { return OverwriteFileStart(path, Bytes(2, 18)); }));
        const auto ifDifferent = WithinDeadline(
            kLimit, c.what, [&] { return WriteFileIfDifferent(path, Bytes(20, 17)); });
        ASSERT_FALSE(ifDifferent.has_value());
        EXPECT_EQ(ifDifferent.error(), plain.error());
        const auto after = LookAt(path);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->st_mode, before->st_mode);
        EXPECT_EQ(after->st_size, before->st_size);
    }
}

TEST_F(FileAccessTest, PlainWritesReplaceTheFileAndTracesKeepItsTail) {
    Put(at("tiles.bmp"), Bytes(500, 19));
    ASSERT_TRUE(WriteFilePlain(at("tiles.bmp"), Bytes(30, 20)).has_value());
    EXPECT_EQ(ReadFileBytes(at("tiles.bmp")), Bytes(30, 20));
    ASSERT_TRUE(WriteFilePlain(at("new.bmp"), Bytes(5, 21)).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(5, 21));
    ASSERT_TRUE(WriteFilePlain(at("new.bmp"), Bytes(8, 22)).has_value());
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(8, 22));
    // Written only when the bytes differ: in content, in length, or with no file at all.
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(8, 22)), false);
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(8, 23)), true);
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(8, 23));
    EXPECT_EQ(WriteFileIfDifferent(at("new.bmp"), Bytes(9, 23)), true);
    EXPECT_EQ(ReadFileBytes(at("new.bmp")), Bytes(9, 23));
    EXPECT_EQ(WriteFileIfDifferent(at("other.bmp"), Bytes(3, 24)), true);
    EXPECT_EQ(ReadFileBytes(at("other.bmp")), Bytes(3, 24));

    ASSERT_TRUE(OverwriteFileStart(at("trace"), std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(ReadFileBytes(at("trace")), (std::vector<std::uint8_t>{0xAA, 0xBB}));
    Put(at("trace"), {1, 2, 3, 4, 5});
    ASSERT_TRUE(OverwriteFileStart(at("trace"), std::vector<std::uint8_t>{0xCC, 0xDD}));
    EXPECT_EQ(ReadFileBytes(at("trace")), (std::vector<std::uint8_t>{0xCC, 0xDD, 3, 4, 5}));
}

// The guard the hostile cases rely on: a step that hangs ends the program, not the run.
TEST(DeadlineDeathTest, AStepThatHangsAbortsWithItsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WithinDeadline(100ms, "waiting forever", [] { std::this_thread::sleep_for(1h); }),
                 "waiting forever did not finish within 100 ms");
}

}  // namespace
}  // namespace vorin
