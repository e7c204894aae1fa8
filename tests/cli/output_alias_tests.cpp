// Every output of a command is told by the file it will be once the folders the command makes
// exist: an output that is an input or another output by any name (itself, "./", "..", a hard
// link, a symbolic link, a bind mount, a folder still to be made) is refused before anything
// is made, naming both files.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <map>

#include "CommandTestSupport.h"
#include "formats/ti89/VariableFileNames.h"

namespace vorin::testing {
namespace {

// How a second name of a file is spelt.
enum class Alias { Same, Dot, DotDot, HardLink, SymLink, BindMount, MadeFolder };
constexpr Alias kAliases[] = {Alias::Same,    Alias::Dot,       Alias::DotDot,    Alias::HardLink,
                              Alias::SymLink, Alias::BindMount, Alias::MadeFolder};

const char* AliasName(Alias alias) {
    switch (alias) {
        case Alias::Same:
            return "the same name";
        case Alias::Dot:
            return "./";
        case Alias::DotDot:
            return "..";
        case Alias::HardLink:
            return "a hard link";
        case Alias::SymLink:
            return "a symbolic link";
        case Alias::BindMount:
            return "a bind mount";
        case Alias::MadeFolder:
            return "a folder the command makes";
    }
    return "";
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// What a folder holds, below it too, links not followed: each name's kind and mode, and a
// file's bytes or a link's target.
std::map<QString, QString> Listing(const QString& folder) {
    std::map<QString, QString> listing;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        struct stat st {};
        EXPECT_EQ(::lstat(Native(name).constData(), &st), 0);
        QString what = QString::number(st.st_mode, 8) + u' ' + QString::number(st.st_size);
        if (S_ISREG(st.st_mode)) {
            const std::vector<std::uint8_t> bytes = ReadFileBytes(name);
            what +=
                u' ' + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<qsizetype>(bytes.size()))
                                               .toHex());
        } else if (S_ISLNK(st.st_mode)) {
            what += u' ' + QFile::symLinkTarget(name);
        }
        listing[QDir(folder).relativeFilePath(name)] = what;
    }
    return listing;
}

class OutputAliasTest : public CommandTest {
  protected:
    void TearDown() override { unmount(); }

    // A folder of its own for each case.
    QString freshFolder() {
        const QString name = QStringLiteral("case%1").arg(cases_++);
        EXPECT_TRUE(QDir(dir.path()).mkdir(name));
        return path(name);
    }
    // A second name in folder `at` of the file `target` (relative to it), or nothing where
    // the alias cannot be made here (a bind mount needs root and a system that allows it).
    std::optional<QString> spell(Alias alias, const QString& at, const QString& target,
                                 const QString& second = QStringLiteral("second")) {
        const QByteArray from = Native(QDir(at).filePath(target));
        const QByteArray to = Native(QDir(at).filePath(second));
        switch (alias) {
            case Alias::Same:
                return target;
            case Alias::Dot:
                return QStringLiteral("./") + target;
            case Alias::DotDot:
                EXPECT_TRUE(QDir(at).mkdir(QStringLiteral("sub")));
                return QStringLiteral("sub/../") + target;
            case Alias::HardLink:
                EXPECT_EQ(::link(from.constData(), to.constData()), 0);
                return second;
            case Alias::SymLink:
                EXPECT_EQ(::symlink(Native(target).constData(), to.constData()), 0);
                return second;
            case Alias::BindMount:
                WriteFileBytes(QString::fromLocal8Bit(to), {});
                if (::geteuid() != 0 ||
                    ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
                    return std::nullopt;
                mounted_ = to;
                return second;
            case Alias::MadeFolder:
                return QStringLiteral("new/../") + target;
        }
        return std::nullopt;
    }
    void unmount() {
        if (!mounted_.isEmpty()) {
            EXPECT_EQ(::umount2(mounted_.constData(), MNT_DETACH), 0);
        }
        mounted_.clear();
    }
    // The command in folder `at` is refused with the message and leaves everything as it was.
    void expectRefused(const QString& at, const QStringList& args, const QString& message,
                       const QProcessEnvironment& env = NoDisplay()) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto before = Listing(at);
        const Ran r = RunProgram(QStringLiteral(VORIN_LEVEL_PATH), args, at, env);
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(message)) << "wanted: " << message.toStdString() << '\n' << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_EQ(Listing(at), before);
        unmount();
    }
    void copyDemoGraphics(const QString& folder) const {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"main.vrnx.89y", "backgraph.89y"})
            WriteFileBytes(QDir(folder).filePath(QLatin1String(name)),
                           ReadFileBytes(QDir(gfx).filePath(QLatin1String(name))));
    }

    int cases_ = 0;
    QByteArray mounted_;
};

QString OverInput(const QString& output, const QString& input) {
    return QStringLiteral("\"%1\" would be written over its own input \"%2\"").arg(output, input);
}

QString AsOneFile(const QString& a, const QString& b) {
    return QStringLiteral("\"%1\" and \"%2\" would be written as one file").arg(a, b);
}

// pack onto one of its files; unpack of an entry onto the group it reads, with --force and
// without, also into the folder that "new/.." names once new is made.
TEST_F(OutputAliasTest, GroupCommandsRefuseToWriteOverTheirInput) {
    const GroupContent group = TinyGroup(2);
    const QString entry = VariableFileName(group.variables[0]);
    for (const Alias alias : kAliases) {
        SCOPED_TRACE(AliasName(alias));
        const QString at = freshFolder();
        WriteFileBytes(QDir(at).filePath("a.89y"), Hex(WorkedExampleHex()));
        if (const auto out = spell(alias, at, QStringLiteral("a.89y")))
            expectRefused(at, {"pack", "a.89y", "-o", *out},
                          QStringLiteral("The group \"%1\" was not written: %2.")
                              .arg(*out, OverInput(*out, QStringLiteral("a.89y"))));
    }
    const struct {
        Alias alias;
        const char* folder;  // -o
    } unpacks[] = {{Alias::Same, "."},           {Alias::Dot, "./"},    {Alias::DotDot, "sub/.."},
                   {Alias::HardLink, "."},       {Alias::SymLink, "."}, {Alias::BindMount, "."},
                   {Alias::MadeFolder, "new/.."}};
    for (const auto& u : unpacks)
        for (const bool force : {true, false}) {
            SCOPED_TRACE(AliasName(u.alias));
            const QString at = freshFolder();
            // The group itself is named as its first entry, or that entry is a second name.
            const bool named = u.alias == Alias::Same || u.alias == Alias::Dot ||
                               u.alias == Alias::DotDot || u.alias == Alias::MadeFolder;
            const QString groupName = named ? entry : QStringLiteral("g.89g");
            WriteFileBytes(QDir(at).filePath(groupName), *EncodeGroupFile(group));
            if (u.alias == Alias::DotDot) {
                ASSERT_TRUE(QDir(at).mkdir("sub"));
            }
            if (!named && !spell(u.alias, at, groupName, entry)) continue;
            const QString output = QDir(QLatin1String(u.folder)).filePath(entry);
            QStringList args{"unpack", groupName, "-o", QLatin1String(u.folder)};
            if (force) args << "--force";
            expectRefused(at, args,
                          QStringLiteral("The group \"%1\" was not unpacked: %2.")
                              .arg(groupName, OverInput(output, groupName)));
        }
}

// Two names that look alike but are two files: the entry goes into the folder new, not over
// the group beside it.
TEST_F(OutputAliasTest, UnpackIntoAFolderItMakesBesideTheGroup) {
    const GroupContent group = TinyGroup(2);
    const QString entry = VariableFileName(group.variables[0]);
    write(entry, *EncodeGroupFile(group));
    const std::vector<std::uint8_t> kept = bytes(entry);
    const Ran r = run({"unpack", entry, "-o", "new/x/..", "--force"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(bytes(entry), kept);
    EXPECT_EQ(entries("new").size(), 3);  // both entries and the folder x made on the way
}

// fix rewrites each file in place, so two names of one file are refused; render's picture may
// be neither the level nor a graphics file.
TEST_F(OutputAliasTest, LevelCommandsRefuseAnOutputThatIsAnInput) {
    const struct {
        bool fix;
        const char* target;
    } runs[] = {{true, "a.89y"}, {false, "a.89y"}, {false, "g/backgraph.89y"}};
    for (const Alias alias : kAliases)
        for (const auto& run : runs) {
            SCOPED_TRACE(AliasName(alias));
            const QString at = freshFolder();
            WriteFileBytes(QDir(at).filePath("a.89y"), WithoutChecksum(Hex(WorkedExampleHex())));
            copyDemoGraphics(QDir(at).filePath("g"));
            const auto out = spell(alias, at, QLatin1String(run.target));
            if (!out) continue;
            if (run.fix)
                expectRefused(at, {"fix", "a.89y", *out},
                              "The levels were not fixed: " + AsOneFile("a.89y", *out));
            else
                expectRefused(at, {"render", "a.89y", "--graphics", "g", "-o", *out},
                              QStringLiteral("The level \"a.89y\" was not rendered: ") +
                                  OverInput(*out, QLatin1String(run.target)));
        }
}

// to-tmx's map over its level; from-tmx's level over its map.
TEST_F(OutputAliasTest, MapCommandsRefuseAnOutputThatIsAnInput) {
    for (const Alias alias : kAliases) {
        SCOPED_TRACE(AliasName(alias));
        QString at = freshFolder();
        WriteFileBytes(QDir(at).filePath("a.89y"), Hex(WorkedExampleHex()));
        if (const auto out = spell(alias, at, QStringLiteral("a.89y")))
            expectRefused(at, {"to-tmx", "a.89y", "--graphics", gfx, "-o", *out},
                          QStringLiteral("The level \"a.89y\" was not converted: ") +
                              OverInput(*out, QStringLiteral("a.89y")));
        at = freshFolder();
        WriteFileBytes(QDir(at).filePath("a.89y"), Hex(WorkedExampleHex()));
        const Ran map = RunLevelTool({"to-tmx", "a.89y", "--graphics", gfx, "-o", "m.tmx"}, at);
        ASSERT_EQ(map.status, 0) << map;
        if (const auto out = spell(alias, at, QStringLiteral("m.tmx")))
            expectRefused(at, {"from-tmx", "m.tmx", "-o", *out},
                          "The level was not saved: " + OverInput(*out, QStringLiteral("m.tmx")));
    }
}

// With --tileset-cache the map may not take the place of the cache's pictures or its folder,
// by a folder still to be made, "..", or a link into the cache.
TEST_F(OutputAliasTest, ToTmxRefusesAMapOverItsTilesetCache) {
    write("a.89y", Hex(WorkedExampleHex()));
    const QStringList toTmx{"to-tmx", "a.89y", "--graphics", gfx, "--tileset-cache", "-o"};
    const auto withCache = [](const QString& at) {
        QProcessEnvironment env = NoDisplay();
        env.insert("XDG_CACHE_HOME", QDir(at).filePath("cache"));
        return env;
    };
    const Ran first = RunProgram(QStringLiteral(VORIN_LEVEL_PATH), toTmx + QStringList{"m.tmx"},
                                 dir.path(), withCache(dir.path()));
    ASSERT_EQ(first.status, 0) << first;
    const QString tilesets = QStringLiteral("cache/vorin-level/tilesets/");
    const QStringList key = entries(tilesets);
    ASSERT_EQ(key.size(), 1);
    const QString folder = tilesets + key[0];
    QStringList pictures = entries(folder);
    ASSERT_EQ(pictures.size(), 2) << pictures.join(u' ').toStdString();
    const QString tiles = pictures.filter("tiles-").value(0);
    const struct {
        QString map;
        QString picture;  // in the cache folder; empty for the folder itself
        bool cacheThere;
    } cases[] = {
        {folder + "/pieces.png", "pieces.png", false},
        {folder + "/../" + key[0] + '/' + tiles, tiles, false},
        {folder, "", false},
        {"c/pieces.png", "pieces.png", true},
        {"c/unknown.png", "unknown.png", true},  // written only for a map that needs it
    };
    for (const auto& c : cases) {
        const QString at = freshFolder();
        WriteFileBytes(QDir(at).filePath("a.89y"), Hex(WorkedExampleHex()));
        if (c.cacheThere) {
            const Ran made = RunProgram(QStringLiteral(VORIN_LEVEL_PATH),
                                        toTmx + QStringList{"m.tmx"}, at, withCache(at));
            ASSERT_EQ(made.status, 0) << made;
            ASSERT_TRUE(QFile::link(folder, QDir(at).filePath("c")));
        }
        const QString cached = QDir(at).filePath(folder);
        const QString message = c.picture.isEmpty()
                                    ? AsOneFile(cached, c.map)
                                    : AsOneFile(c.map, QDir(cached).filePath(c.picture));
        expectRefused(at, toTmx + QStringList{c.map},
                      QStringLiteral("The level \"a.89y\" was not converted: ") + message,
                      withCache(at));
    }
}

// export-graphics: a sheet or the manifest that is a graphics file or another of its outputs
// by a second name, in the output folder however it is spelt.
TEST_F(OutputAliasTest, ExportGraphicsRefusesAnOutputThatIsAnInputOrAnother) {
    const struct {
        Alias alias;
        const char* folder;
    } cases[] = {{Alias::Same, "o"},
                 {Alias::Dot, "./o"},
                 {Alias::DotDot, "sub/../o"},
                 {Alias::HardLink, "o"},
                 {Alias::SymLink, "o"},
                 {Alias::BindMount, "o"},
                 {Alias::MadeFolder, "new/../o"}};
    for (const auto& c : cases)
        for (const char* target : {"../g/main.vrnx.89y", "pieces.png"}) {
            SCOPED_TRACE(AliasName(c.alias));
            const QString at = freshFolder();
            copyDemoGraphics(QDir(at).filePath("g"));
            ASSERT_TRUE(QDir(at).mkpath("o"));
            if (c.alias == Alias::DotDot) {
                ASSERT_TRUE(QDir(at).mkdir("sub"));
            }
            const QString in = QDir(at).filePath("o");
            WriteFileBytes(QDir(in).filePath("pieces.png"), Hex("89 50 4E 47"));
            // The manifest is a second name of the target; the folder's spelling is the alias.
            const Alias second = c.alias == Alias::HardLink || c.alias == Alias::BindMount
                                     ? c.alias
                                     : Alias::SymLink;
            if (!spell(second, in, QLatin1String(target), QStringLiteral("graphics.json")))
                continue;
            const QString manifest = QDir(QLatin1String(c.folder)).filePath("graphics.json");
            const QString message =
                QString::fromLatin1(target) == u"pieces.png"
                    ? AsOneFile(QDir(QLatin1String(c.folder)).filePath("pieces.png"), manifest)
                    : OverInput(manifest, "g/main.vrnx.89y");
            expectRefused(at, {"export-graphics", "--graphics", "g", "-o", QLatin1String(c.folder)},
                          "The graphics were not exported: " + message);
        }
}

// build-graphics: the preview over the manifest it reads, by every alias (through the folder
// the command makes too), or over another output or the folder made.
TEST_F(OutputAliasTest, BuildGraphicsRefusesAPreviewThatIsAnInputOrAnotherOutput) {
    const auto withSheets = [this] {
        const QString at = freshFolder();
        const Ran r = RunLevelTool({"export-graphics", "--graphics", gfx, "-o", "sheets"}, at);
        EXPECT_EQ(r.status, 0) << r;
        return at;
    };
    const QStringList build{"build-graphics", "sheets/graphics.json", "-o"};
    for (const Alias alias : kAliases) {
        SCOPED_TRACE(AliasName(alias));
        const QString at = withSheets();
        const auto preview = spell(alias, at, QStringLiteral("sheets/graphics.json"));
        if (!preview) continue;
        expectRefused(at, build + QStringList{"new", "--preview", *preview},
                      "The graphics were not built: " +
                          OverInput(*preview, QStringLiteral("sheets/graphics.json")));
    }
    const struct {
        const char* folder;
        const char* preview;
        QString message;
    } outputs[] = {
        {"new/x/..", "new/main.vrnx.89y", AsOneFile("new/x/../main.vrnx.89y", "new/main.vrnx.89y")},
        {"new", "new", AsOneFile("new", "new")},
        {"new/x", "new", AsOneFile("new", "new")},
    };
    for (const auto& c : outputs)
        expectRefused(withSheets(),
                      build + QStringList{QLatin1String(c.folder), "--preview", c.preview},
                      "The graphics were not built: " + c.message);

    // Two files of a folder still to be made, one spelt through "..", are two files.
    const QString at = withSheets();
    const Ran built = RunLevelTool(build + QStringList{"new/x/..", "--preview", "new/x/p.png"}, at);
    EXPECT_EQ(built.status, 0) << built;
    EXPECT_EQ(QDir(at).entryList({"new"}), QStringList{"new"});
    EXPECT_EQ(QDir(at + "/new").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"backgraph.89y", "main.vrnx.89y", "x"}));
    EXPECT_EQ(QDir(at + "/new/x").entryList(QDir::Files), QStringList{"p.png"});
}

}  // namespace
}  // namespace vorin::testing
