// pack and unpack against TiLP's own grouping and ungrouping (libtifiles2), the
// files they refuse, the names they write, and info and check on group files.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "CommandTestSupport.h"
#include "formats/ti89/GroupFile.h"
#include "formats/ti89/Ti89Header.h"

namespace vorin::testing {
namespace {

// libtifiles2's view of one variable of a group.
struct TiFilesVariable {
    std::string folder;
    std::string name;
    int type = -1;
    int attr = -1;
    std::vector<std::uint8_t> data;
};

void InitTiFiles() {
    static const bool done = [] {
        tifiles_library_init();
        return true;
    }();
    (void)done;
}

std::vector<TiFilesVariable> TiFilesUngroup(const QString& group, int* error) {
    InitTiFiles();
    std::vector<TiFilesVariable> out;
    FileContent* content = tifiles_content_create_regular(CALC_TI89);
    *error = tifiles_file_read_regular(QFile::encodeName(group).constData(), content);
    FileContent** singles = nullptr;
    if (*error == 0) *error = tifiles_ungroup_content(content, &singles);
    for (FileContent** p = singles; *error == 0 && *p != nullptr; ++p) {
        const VarEntry* ve = (*p)->entries[0];
        out.push_back({ve->folder, ve->name, ve->type, ve->attr, {ve->data, ve->data + ve->size}});
    }
    if (singles != nullptr) tifiles_content_delete_group(singles);
    if (*error == 0) tifiles_content_delete_regular(content);
    return out;
}

// tifiles_group_files on the named files of the folder.
int TiFilesGroup(const QString& folder, const QStringList& files, const QString& group) {
    InitTiFiles();
    std::vector<QByteArray> names;
    for (const QString& f : files) names.push_back(QFile::encodeName(QDir(folder).filePath(f)));
    std::vector<char*> argv;
    for (QByteArray& n : names) argv.push_back(n.data());
    argv.push_back(nullptr);
    return tifiles_group_files(argv.data(), QFile::encodeName(group).constData());
}

// tifiles_ungroup_file, which writes into the working folder.
int TiFilesUngroupFile(const QString& group, const QString& folder) {
    InitTiFiles();
    const QString was = QDir::currentPath();
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    char** names = nullptr;
    const int error = tifiles_ungroup_file(QFile::encodeName(group).constData(), &names);
    if (names != nullptr) {
        for (char** p = names; *p != nullptr; ++p) std::free(*p);
        std::free(names);  // glib allocates with malloc
    }
    QDir::setCurrent(was);
    return error;
}

// The worked example under another name and folder; neither is in the checksum.
std::vector<std::uint8_t> LevelNamed(const char* name, const char* folder = "") {
    std::vector<std::uint8_t> b = Hex(WorkedExampleHex());
    std::fill(b.begin() + 10, b.begin() + 18, 0);
    std::fill(b.begin() + 64, b.begin() + 72, 0);
    std::copy_n(folder, std::strlen(folder), b.begin() + 10);
    std::copy_n(name, std::strlen(name), b.begin() + 64);
    return b;
}

std::map<QString, std::vector<std::uint8_t>> FilesIn(const QString& folder) {
    std::map<QString, std::vector<std::uint8_t>> files;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[f] = ReadFileBytes(QDir(folder).filePath(f));
    return files;
}

GroupVariable Named(const char* folder, const char* name) {
    GroupVariable v;
    std::copy_n(folder, std::strlen(folder), v.folder.begin());
    std::copy_n(name, std::strlen(name), v.name.begin());
    v.type = kLevelVarType;
    const std::vector<std::uint8_t> file = Hex(WorkedExampleHex());
    v.data.assign(file.begin() + 86, file.end() - 2);
    return v;
}

class GroupTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        write("lvl1.89y", LevelNamed("lvl1"));
        write("lvl2.89y", LevelNamed("lvl2"));
        write("vorin.lvl3.89y", LevelNamed("lvl3", "vorin"));
        write("main.vrnx.89y", ReadFileBytes(QDir(gfx).filePath("main.vrnx.89y")));
        write("backgraph.89y", ReadFileBytes(QDir(gfx).filePath("backgraph.89y")));
    }
    const QStringList inputs{"lvl1.89y", "main.vrnx.89y", "lvl2.89y", "vorin.lvl3.89y"};
};

TEST_F(GroupTest, PackGivesTheBytesOfTiLPsGrouping) {
    const Ran r = run(QStringList{"pack"} + inputs + QStringList{"-o", "ours.89g"});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out,
              QStringLiteral("ours.89g: 4 variables, %1 bytes\n").arg(bytes("ours.89g").size()));
    ASSERT_EQ(TiFilesGroup(dir.path(), inputs, path("tilp.89g")), 0);
    EXPECT_EQ(bytes("ours.89g"), bytes("tilp.89g"));

    // The group takes the first file's comment, as text: what follows its NUL is dropped.
    auto noted = LevelNamed("noted");
    std::copy_n("made\0by", 7, noted.begin() + 18);
    write("noted.89y", noted);
    const QStringList withComment = QStringList{"noted.89y"} + inputs;
    ASSERT_EQ(run(QStringList{"pack"} + withComment + QStringList{"-o", "ours.89g"}).status, 0);
    ASSERT_EQ(TiFilesGroup(dir.path(), withComment, path("tilp.89g")), 0);
    EXPECT_EQ(bytes("ours.89g"), bytes("tilp.89g"));
    EXPECT_EQ(bytes("ours.89g")[22], 0);

    // The one byte that differs: an attribute of 2 is kept as the file has it; TiLP reads 2
    // as archived (as it reads 3) and writes 3, so the calculator gets the same either way.
    auto odd = LevelNamed("odd");
    odd[73] = 2;
    write("odd.89y", odd);
    ASSERT_EQ(run({"pack", "odd.89y", "lvl1.89y", "-o", "ours.89g"}).status, 0);
    ASSERT_EQ(TiFilesGroup(dir.path(), {"odd.89y", "lvl1.89y"}, path("tilp.89g")), 0);
    auto ours = bytes("ours.89g");
    const auto theirs = bytes("tilp.89g");
    ASSERT_EQ(ours.size(), theirs.size());
    const std::size_t attribute = 60 + 16 + 13;  // the second entry, after the folder's
    EXPECT_EQ(ours[attribute], 2);
    EXPECT_EQ(theirs[attribute], kArchivedAttribute);
    ours[attribute] = kArchivedAttribute;
    EXPECT_EQ(ours, theirs);
}

TEST_F(GroupTest, TiFilesReadsEveryVariableAsPacked) {
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archived" : "in RAM");
        QStringList args = QStringList{"pack"} + inputs + QStringList{"-o", "g.89g"};
        if (archive) args << "--archive";
        const Ran r = run(args);
        ASSERT_EQ(r.status, 0) << r;
        int error = -1;
        const auto vars = TiFilesUngroup(path("g.89g"), &error);
        ASSERT_EQ(error, 0);
        // The folders in the order they first come, each with its variables in their order.
        const struct {
            const char* file;
            const char* folder;
            const char* name;
        } expected[] = {{"lvl1.89y", "", "lvl1"},
                        {"lvl2.89y", "", "lvl2"},
                        {"main.vrnx.89y", "main", "vrnx"},
                        {"vorin.lvl3.89y", "vorin", "lvl3"}};
        ASSERT_EQ(vars.size(), std::size(expected));
        for (std::size_t i = 0; i < vars.size(); ++i) {
            SCOPED_TRACE(expected[i].file);
            const std::vector<std::uint8_t> file = bytes(expected[i].file);
            EXPECT_EQ(vars[i].folder, expected[i].folder);
            EXPECT_EQ(vars[i].name, expected[i].name);
            EXPECT_EQ(vars[i].type, 0x1C);
            EXPECT_EQ(vars[i].attr, archive ? ATTRB_ARCHIVED : ATTRB_NONE);
            EXPECT_EQ(vars[i].data, std::vector<std::uint8_t>(file.begin() + 86, file.end() - 2));
        }
    }
}

TEST_F(GroupTest, UnpackGivesTheFilesOfTiLPsUngrouping) {
    ASSERT_EQ(TiFilesGroup(dir.path(), inputs, path("tilp.89g")), 0);
    const Ran r = run({"unpack", "tilp.89g", "-o", "ours"});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("ours/lvl1.89y: lvl1\nours/lvl2.89y: lvl2\n"
                                    "ours/main.vrnx.89y: main\\vrnx\n"
                                    "ours/vorin.lvl3.89y: vorin\\lvl3\n"));
    ASSERT_EQ(TiFilesUngroupFile(path("tilp.89g"), path("theirs")), 0);
    const auto ours = FilesIn(path("ours"));
    EXPECT_EQ(ours, FilesIn(path("theirs")));
    // And they are the files that went in, each whole for the calculator.
    for (const QString& f : inputs) {
        SCOPED_TRACE(f.toStdString());
        ASSERT_TRUE(ours.contains(f));
        EXPECT_EQ(ours.at(f), bytes(f));
    }
    EXPECT_TRUE(TiFilesReadsWhole(path("ours/lvl1.89y")));

    // What pack archived comes out archived.
    ASSERT_EQ(run({"pack", "lvl1.89y", "lvl2.89y", "--archive", "-o", "a.89g"}).status, 0);
    ASSERT_EQ(run({"unpack", "a.89g", "-o", "archived"}).status, 0);
    EXPECT_EQ(bytes("archived/lvl2.89y")[73], kArchivedAttribute);
}

TEST_F(GroupTest, PackRefusesAndWritesNothing) {
    write("old.89y", WithoutChecksum(LevelNamed("old")));
    auto wrong = LevelNamed("wrong");
    wrong.back() = 0x02;
    write("wrong.89y", wrong);
    write("copy.89y", LevelNamed("lvl1"));
    ASSERT_EQ(run({"pack", "lvl1.89y", "lvl2.89y", "-o", "group.89g"}).status, 0);
    // 128 variables of the largest size make a group past what TiLP reads.
    QStringList big;
    GroupVariable large = Named("", "");
    large.data.assign(0xFFFF, 0);
    for (int i = 0; i < 128; ++i) {
        const std::string name = "big" + std::to_string(i);
        std::copy_n(name.begin(), name.size(), large.name.begin());
        write(QString::fromStdString(name + ".89y"), EncodeVariableFile(large, {}));
        big << QString::fromStdString(name + ".89y");
    }
    // A level with more behind its codes than a level load reads: its checksum is told of as
    // the variable file's, where the data length puts it, not as the level's, after the codes.
    auto longer = LevelNamed("long");
    longer.resize(kLevelFileReadLimit + 1 - 2, 0x01);
    longer.insert(longer.end(), {0x00, 0x00});
    for (int i = 0; i < 4; ++i)
        longer[76 + i] = static_cast<std::uint8_t>(longer.size() >> (8 * i));
    const std::size_t dataLength = longer.size() - 88 - 2;
    longer[86] = static_cast<std::uint8_t>(dataLength >> 8);
    longer[87] = static_cast<std::uint8_t>(dataLength);
    write("long.89y", longer);
    const std::vector<std::uint8_t> kept = Hex("6B 65 70 74");
    const struct {
        QStringList files;
        QString message;
    } cases[] = {
        {{"backgraph.89y"},
         "\"backgraph.89y\" was not packed: it is not a TI-89 variable file: it has no TI-89 "
         "header (it does not begin with \"**TI89**\")."},
        {{"lvl1.89y", "old.89y"},
         "\"old.89y\" was not packed: the checksum is missing; 'vorin-level fix old.89y' mends "
         "it."},
        {{"wrong.89y"},
         "\"wrong.89y\" was not packed: the checksum is 0x022B, but the data sums to 0x012B; "
         "'vorin-level fix wrong.89y' mends it."},
        {{"group.89g"},
         "\"group.89g\" was not packed: its entry count (bytes 58 to 59) is 3: it is a group "
         "file, not a single-variable file."},
        {{"lvl1.89y", "lvl2.89y", "copy.89y"},
         "The group \"out.89g\" was not written: \"lvl1.89y\" and \"copy.89y\" both hold the "
         "variable \"lvl1\", and a group holds each folder and name once."},
        {{"nothere.89y"}, "\"nothere.89y\" was not packed: the file does not exist."},
        {{"long.89y"},
         "\"long.89y\" was not packed: its last two bytes, where the checksum stands, hold "
         "0x0000, but its data sum to 0x85A1: the checksum is wrong or missing; 'vorin-level "
         "fix long.89y' mends it."},
        {big,
         "The group \"out.89g\" was not written: it would take 8391378 bytes, and TiLP reads "
         "group files of at most 8388607 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        write("out.89g", kept);
        const Ran r = run(QStringList{"pack"} + c.files + QStringList{"-o", "out.89g"});
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_EQ(r.err, QStringLiteral("vorin-level: ") + c.message + u'\n');
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(bytes("out.89g"), kept);
    }

    // The output is one of the inputs, by its name or through a link.
    ASSERT_EQ(::symlink("lvl1.89y", QFile::encodeName(path("alias.89g")).constData()), 0);
    const std::vector<std::uint8_t> level = bytes("lvl1.89y");
    for (const char* out : {"lvl1.89y", "alias.89g", "./lvl1.89y"}) {
        SCOPED_TRACE(out);
        const Ran r = run({"pack", "lvl1.89y", "main.vrnx.89y", "-o", out});
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_EQ(r.err, QStringLiteral("vorin-level: The group \"%1\" was not written: \"%1\" "
                                        "would be written over its own input \"lvl1.89y\".\n")
                             .arg(QLatin1String(out)));
        EXPECT_EQ(bytes("lvl1.89y"), level);
    }
}

TEST_F(GroupTest, UnpackRefusesAndWritesNothing) {
    ASSERT_EQ(run(QStringList{"pack"} + inputs + QStringList{"-o", "g.89g"}).status, 0);
    QDir(dir.path()).mkpath("ours");
    const std::vector<std::uint8_t> old = Hex("6F 6C 64");
    write("ours/lvl2.89y", old);
    const Ran existing = run({"unpack", "g.89g", "-o", "ours"});
    EXPECT_EQ(existing.status, 1) << existing;
    EXPECT_EQ(existing.err, QStringLiteral("vorin-level: The group \"g.89g\" was not unpacked: "
                                           "\"ours/lvl2.89y\" exists; --force writes over it.\n"));
    EXPECT_EQ(FilesIn(path("ours")).size(), 1u);
    EXPECT_EQ(bytes("ours/lvl2.89y"), old);

    const Ran forced = run({"unpack", "g.89g", "-o", "ours", "--force"});
    EXPECT_EQ(forced.status, 0) << forced;
    EXPECT_EQ(bytes("ours/lvl2.89y"), bytes("lvl2.89y"));

    // A link in the folder could lead out of it: refused even with --force.
    ASSERT_EQ(::unlink(QFile::encodeName(path("ours/lvl1.89y")).constData()), 0);
    ASSERT_EQ(::symlink("../outside.89y", QFile::encodeName(path("ours/lvl1.89y")).constData()), 0);
    const Ran link = run({"unpack", "g.89g", "-o", "ours", "--force"});
    EXPECT_EQ(link.status, 1) << link;
    EXPECT_TRUE(link.err.contains(
        "\"ours/lvl1.89y\" is a symbolic link; unpack writes only files of its own in the folder"))
        << link;
    EXPECT_FALSE(exists("outside.89y"));

    // Two names that come out as one file name.
    GroupContent clash;
    clash.variables = {Named("", "a/b"), Named("", "a_b")};
    write("clash.89g", *EncodeGroupFile(clash));
    write("notdir", old);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.89g")).constData(), 0600), 0);
    auto bad = bytes("g.89g");
    bad[76] = 0x10;  // the second entry points into the table
    write("bad.89g", bad);
    // An entry larger than a variable holds would unpack into a file that pack refuses.
    GroupContent huge;
    huge.variables = {Named("", "huge")};
    huge.variables[0].data.assign(100'000, 1);
    huge.variables.push_back(Named("", "small"));
    write("huge.89g", *EncodeGroupFile(huge));
    write("empty.89g", {});
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"huge.89g", "-o", "new"},
         "The group \"huge.89g\" was not read: entry 2 of the table (bytes 76 to 91) holds "
         "100000 bytes of data, and a variable holds at most 65537 (its length word and 65535 "
         "bytes)."},
        {{"clash.89g", "-o", "new"},
         "The group \"clash.89g\" was not unpacked: its variables \"a/b\" and \"a_b\" would both "
         "be written as \"a_b.89y\"."},
        {{"g.89g", "-o", "notdir"},
         "The group \"g.89g\" was not unpacked: \"notdir\" is there and is not a folder."},
        {{"pipe.89g", "-o", "new"},
         "The group \"pipe.89g\" was not read: it is a named pipe, not a file."},
        {{"empty.89g", "-o", "new"}, "The group \"empty.89g\" was not read: the file is empty."},
        {{"bad.89g", "-o", "new"},
         "The group \"bad.89g\" was not read: entry 2 of the table (bytes 76 to 91) points to "
         "byte 16, inside the entry table (which ends at byte 177)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Ran r = run(QStringList{"unpack"} + c.args, kRefusalLimitMs);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_EQ(r.err, QStringLiteral("vorin-level: ") + c.message + u'\n');
        EXPECT_FALSE(exists("new"));
    }
}

// Makes the checksum that the group holds for the variable of table entry `entry` wrong.
void BreakChecksum(std::vector<std::uint8_t>& group, int entry) {
    const auto word32 = [&](std::size_t at) {
        return static_cast<std::size_t>(group[at]) | group[at + 1] << 8 | group[at + 2] << 16 |
               static_cast<std::size_t>(group[at + 3]) << 24;
    };
    const int count = group[58] | group[59] << 8;
    const std::size_t next = word32(60 + 16 * static_cast<std::size_t>(entry + 1));
    ASSERT_LE(entry + 1, count);
    group[next - 2] ^= 1;
}

// A line for every group: what it holds, what is wrong in an entry that is no level, and
// that it holds no level at all.
TEST_F(GroupTest, CheckSpeaksOfEveryGroupAndEveryEntry) {
    ASSERT_EQ(run({"pack", "lvl1.89y", "main.vrnx.89y", "vorin.lvl3.89y", "-o", "g.89g"}).status,
              0);
    auto broken = bytes("g.89g");
    // The entries: folder "", lvl1, folder main, vrnx, folder vorin, lvl3.
    BreakChecksum(broken, 3);
    write("graphics-broken.89g", broken);
    ASSERT_EQ(run({"pack", "main.vrnx.89y", "-o", "only-graphics.89g"}).status, 0);
    write("empty.89g", {});
    const QString summary = QStringLiteral("a group of 3 variables in 3 folders, 2 of them levels");
    const struct {
        QStringList args;
        int status;
        QStringList lines;  // of stdout, in order
    } cases[] = {
        {{"check", "graphics-broken.89g"},
         0,
         {"graphics-broken.89g: " + summary,
          "graphics-broken.89g: main\\vrnx: OK (its checksum is ", "graphics-broken.89g: lvl1: OK",
          "graphics-broken.89g: vorin\\lvl3: OK"}},
        {{"check", "--strict", "graphics-broken.89g"},
         1,
         {"graphics-broken.89g: " + summary, "graphics-broken.89g: main\\vrnx: its checksum is ",
          "graphics-broken.89g: lvl1: OK", "graphics-broken.89g: vorin\\lvl3: OK"}},
        {{"check", "only-graphics.89g"},
         1,
         {"only-graphics.89g: a group of 1 variable in 1 folder, no level among them; it holds "
          "no level to check"}},
        {{"info", "only-graphics.89g"},
         0,
         {"only-graphics.89g", "  group:       1 variable in 1 folder, no level among them",
          "  main\\vrnx"}},
        {{"check", "empty.89g"},
         1,
         {"empty.89g: The group \"empty.89g\" was not read: the file is empty."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Ran r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r;
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.lines.size()) << r;
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
    }
}

TEST_F(GroupTest, HostileNamesAreWrittenInsideTheFolderOnly) {
    GroupContent hostile;
    hostile.variables = {Named("", "../../x"),      Named("", "/etc/pw"), Named("..", ".."),
                         Named("", "\x1b]0;t\x07"), Named("", ""),        Named("", ".hidden")};
    QDir(dir.path()).mkpath("h");
    write("h/hostile.89g", *EncodeGroupFile(hostile));
    const auto before = FilesIn(dir.path());
    const Ran r = run({"unpack", "h/hostile.89g", "-o", "h/out"});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_FALSE(r.out.contains(QChar(0x1b)));
    EXPECT_TRUE(r.out.contains(QStringLiteral("h/out/_]0;t_.89y: \\x1b]0;t\\x07\n"))) << r;
    QStringList names;
    for (const auto& [name, content] : FilesIn(path("h/out"))) names << name;
    QStringList expected{"______x.89y", "_etc_pw.89y", "__.__.89y",
                         "_]0;t_.89y",  "_.89y",       "_hidden.89y"};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(QDir(path("h")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"hostile.89g", "out"}));
    EXPECT_EQ(FilesIn(dir.path()), before);
}

TEST_F(GroupTest, InfoAndCheckReadGroups) {
    ASSERT_EQ(run({"pack", "lvl1.89y", "main.vrnx.89y", "vorin.lvl3.89y", "-o", "g.89g"}).status,
              0);
    const Ran info = run({"info", "g.89g", "lvl2.89y"});
    ASSERT_EQ(info.status, 0) << info;
    const QStringList blocks = info.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 4) << info;
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral(
        "g.89g\n"
        "  group:       3 variables in 3 folders, 2 of them levels\n"
        "  lvl1               type 0x1C, 30 bytes, in RAM, checksum 0x012B matching\n"
        "  main\\vrnx          type 0x1C, ")))
        << info;
    EXPECT_TRUE(blocks[0].endsWith(
        QStringLiteral("  vorin\\lvl3         type 0x1C, 30 bytes, in RAM, checksum 0x012B "
                       "matching")))
        << info;
    EXPECT_TRUE(blocks[1].startsWith(QStringLiteral("g.89g: lvl1\n  level name:  \"lvl1\"\n")));
    EXPECT_TRUE(blocks[1].contains(QStringLiteral("checksum:    present and matching (0x012B)")));
    EXPECT_TRUE(blocks[2].startsWith(QStringLiteral("g.89g: vorin\\lvl3\n")));
    EXPECT_TRUE(blocks[3].startsWith(QStringLiteral("lvl2.89y\n")));

    EXPECT_EQ(run({"check", "g.89g"}).out,
              QStringLiteral("g.89g: a group of 3 variables in 3 folders, 2 of them levels\n"
                             "g.89g: lvl1: OK\ng.89g: vorin\\lvl3: OK\n"));
    // A level entry whose checksum went wrong, and one the editor would refuse.
    auto group = bytes("g.89g");
    group.back() = 0x02;  // vorin\lvl3 is last
    write("wrong.89g", group);
    const Ran wrong = run({"check", "wrong.89g"});
    EXPECT_EQ(wrong.status, 0) << wrong;
    EXPECT_TRUE(wrong.out.endsWith(
        QStringLiteral(
            "g.89g: vorin\\lvl3: OK (the checksum is 0x022B, but the data sums to 0x012B)\n")
            .replace("g.89g", "wrong.89g")))
        << wrong;
    EXPECT_EQ(run({"check", "--strict", "wrong.89g"}).status, 1);
    group = bytes("g.89g");
    group[group.size() - 2 - 30 + 16] = 0;  // the tile-set byte of vorin\lvl3
    write("refused.89g", group);
    const Ran refused = run({"check", "refused.89g"});
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_TRUE(refused.out.contains(
        QStringLiteral("refused.89g: vorin\\lvl3: The level \"refused.89g: vorin\\lvl3\" was not "
                       "loaded: its tile-set byte (byte 102) is 0")))
        << refused;

    const Ran fix = run({"fix", "g.89g"});
    EXPECT_EQ(fix.status, 1) << fix;
    EXPECT_EQ(fix.err, QStringLiteral("vorin-level: \"g.89g\" is a group file; this command takes "
                                      "level files (unpack the group first)\n"));
}

}  // namespace
}  // namespace vorin::testing
