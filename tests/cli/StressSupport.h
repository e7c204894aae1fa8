#pragma once
// The stress tests of vorin-level's writing commands: the real program in child processes
// on a loaded machine, its folders compared whole before and after (names, types, sizes,
// modes and a hash of every file's bytes), each command run many times with a turn of its
// output folder, a signal or a kill at a random moment.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "formats/ti89/GroupFile.h"

namespace vorin::testing::stress {

// How many tries a case runs: quick by default, so that ctest stays short;
// VORIN_STRESS_TRIES=full gives the full count, a number that many.
inline int Tries(int full, int quick) {
    const QByteArray asked = qgetenv("VORIN_STRESS_TRIES");
    if (asked == "full") return full;
    bool ok = false;
    const int n = asked.toInt(&ok);
    return ok && n > 0 ? n : quick;
}

// Busy shells that keep cores contended for as long as this lives, so that the moments
// between a command's system calls stretch and the other side of a race gets in.
class CpuLoad {
  public:
    explicit CpuLoad(int children = 4) {
        const char* argv[] = {"/bin/sh", "-c", "while :; do :; done", nullptr};
        for (int i = 0; i < children; ++i) {
            pid_t pid = -1;
            if (::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) ==
                0)
                pids_.push_back(pid);
        }
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    ~CpuLoad() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }

  private:
    std::vector<pid_t> pids_;
};

// What a tree holds: for each path under the root (links not followed), its type and mode,
// and for a file its size and a hash of its bytes, for a link its target.
using Listing = std::map<QByteArray, QByteArray>;

inline QByteArray FileHash(const QByteArray& path) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "unreadable";
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) hash.addData(QByteArrayView(buffer, n));
    ::close(fd);
    return hash.result().toHex().left(16);
}

inline QByteArray Describe(const QByteArray& path, const struct stat& st) {
    const QByteArray mode = QByteArray::number(st.st_mode & 07777, 8);
    if (S_ISDIR(st.st_mode)) return "dir " + mode;
    if (S_ISREG(st.st_mode))
        return "file " + mode + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' + FileHash(path);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        return "link -> " + QByteArray(target, n < 0 ? 0 : int(n));
    }
    return "other " + mode;
}

inline void ListInto(const QByteArray& root, const QByteArray& prefix, Listing& out,
                     const std::set<QByteArray>& skip) {
    DIR* d = ::opendir(root.constData());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == ".." || (prefix.isEmpty() && skip.contains(name))) continue;
        const QByteArray path = root + '/' + name, key = prefix + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) continue;
        out[key] = Describe(path, st);
        if (S_ISDIR(st.st_mode)) ListInto(path, key + '/', out, {});
    }
    ::closedir(d);
}

// The listing of root; the names in skip (at its top) are left out.
inline Listing ListTree(const QByteArray& root, const std::set<QByteArray>& skip = {}) {
    Listing out;
    ListInto(root, {}, out, skip);
    return out;
}

// What differs between two listings, a dozen lines at most, for a failure's message.
inline std::string ListingDiff(const Listing& want, const Listing& got) {
    std::vector<std::string> lines;
    for (const auto& [name, what] : got)
        if (!want.contains(name))
            lines.push_back("  + " + name.toStdString() + "  " + what.toStdString());
        else if (want.at(name) != what)
            lines.push_back("  ~ " + name.toStdString() + "  " + want.at(name).toStdString() +
                            "  =>  " + what.toStdString());
    for (const auto& [name, what] : want)
        if (!got.contains(name))
            lines.push_back("  - " + name.toStdString() + "  " + what.toStdString());
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i) text += lines[i] + '\n';
    if (lines.size() > 12) text += "  ... " + std::to_string(lines.size() - 12) + " more\n";
    return text;
}

// The names in got that neither listing holds: what a run left of its own.
inline std::set<QByteArray> Strays(const Listing& got, const Listing& before,
                                   const Listing& after) {
    std::set<QByteArray> strays;
    for (const auto& [name, what] : got)
        if (!before.contains(name) && !after.contains(name)) strays.insert(name);
    return strays;
}

inline void Put(const QByteArray& path, const QByteArray& bytes) {
    QFile f(QFile::decodeName(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray Bytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// A folder emptied and made again, for the next try.
inline void Renew(const QByteArray& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder.toStdString(), ignored);
    ASSERT_TRUE(std::filesystem::create_directories(folder.toStdString()));
}

inline const char* SignalName(int signo) {
    return signo == SIGINT ? "SIGINT" : signo == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// The inputs every command reads, made once for the test program in a folder that no
// command writes into: the demo graphics, a level with and without its checksum, its map,
// the graphics' sheets, and groups of 200 and of 20,000 variables in two versions.
struct StressInputs {
    QByteArray dir;
    QByteArray gfx;
    QByteArray in(const char* name) const { return dir + '/' + name; }
};

inline QByteArray RunOrFail(const std::vector<QByteArray>& args, const QByteArray& work) {
    ChildProcess child(VORIN_LEVEL_PATH, args, work);
    const ChildRan r = child.wait(kStepLimitMs);
    EXPECT_EQ(r.status, 0) << r;
    return r.out;
}

inline void MakeGroups(const StressInputs& in) {
    Put(in.in("group.89g"), Bytes(*EncodeGroupFile(TinyGroup(200, 1, 0))));
    Put(in.in("previous.89g"), Bytes(*EncodeGroupFile(TinyGroup(200, 1, 1))));
    Put(in.in("other.89g"), Bytes(*EncodeGroupFile(TinyGroup(150, 1, 2))));
    Put(in.in("group20k.89g"), Bytes(*EncodeGroupFile(TinyGroup(20'000, 1, 0))));
    Put(in.in("previous20k.89g"), Bytes(*EncodeGroupFile(TinyGroup(20'000, 1, 1))));
    // Two groups with the same names and other bytes, and a third that both replace.
    for (const int fill : {0, 1, 2})
        Put(in.in(("race" + std::to_string(fill) + ".89g").c_str()),
            Bytes(*EncodeGroupFile(TinyGroup(2'000, 1, static_cast<std::uint8_t>(fill)))));
}

inline const StressInputs& Inputs() {
    static QTemporaryDir dir;
    static const StressInputs inputs = [] {
        StressInputs in{QFile::encodeName(dir.path()), QFile::encodeName(DemoGraphicsDir())};
        ChildProcess sample(VORIN_DEMO_TOOL_PATH, {"--sample-level", in.in("level.89y")}, in.dir);
        EXPECT_EQ(sample.wait(kStepLimitMs).status, 0);
        const QByteArray level = Bytes(ReadFileBytes(QFile::decodeName(in.in("level.89y"))));
        std::vector<std::uint8_t> open = WithoutChecksum({level.begin(), level.end()});
        Put(in.in("unfixed-b.89y"), Bytes(open));
        open[64] = 'N';  // another name: another level, which fix mends to other bytes
        Put(in.in("unfixed-c.89y"), Bytes(open));
        RunOrFail({"to-tmx", "level.89y", "-o", "map.tmx", "--graphics", in.gfx}, in.dir);
        RunOrFail({"export-graphics", "-o", "sheets", "--graphics", in.gfx}, in.dir);
        MakeGroups(in);
        return in;
    }();
    return inputs;
}

// A writing command as a test runs it, with its outputs under one folder, out: the folder
// is named to it as given (relative to the working folder), absolute in the environment.
// An argument "@name" is the input of that name, "@gfx" the graphics folder; they are put
// in at the start, so that the table costs nothing until a test runs.
struct WritingCommand {
    std::string name;
    std::function<std::vector<QByteArray>(const QByteArray& out)> args;
    std::function<std::map<QByteArray, QByteArray>(const QByteArray& absoluteOut)> env;
    // What the output folder holds before the command runs; variant 1 makes other files
    // than variant 0, so that a file landing in the wrong folder shows.
    std::function<void(const QByteArray& absoluteOut, int variant)> seed;
    // enable-tiled links the extension installed beside the program: the installed one runs.
    bool installed = false;
};

inline WritingCommand Command(
    std::string name, std::function<std::vector<QByteArray>(const QByteArray&)> args,
    std::function<std::map<QByteArray, QByteArray>(const QByteArray&)> env = nullptr) {
    WritingCommand c;
    c.name = std::move(name);
    c.args = std::move(args);
    c.env = std::move(env);
    return c;
}

inline void PrintTo(const WritingCommand& c, std::ostream* os) {
    *os << c.name;
}

// The test's name for a command: its letters and digits.
inline std::string TestName(const ::testing::TestParamInfo<WritingCommand>& info) {
    std::string name;
    for (const char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    return name;
}

inline QByteArray Resolved(const QByteArray& arg) {
    if (arg == "@gfx") return Inputs().gfx;
    return arg.startsWith('@') ? Inputs().in(arg.mid(1).constData()) : arg;
}

// A command that writes the file out/<file>, the arguments before it ending in "-o".
inline WritingCommand Writer(std::string name, std::vector<QByteArray> before, const char* file) {
    return Command(std::move(name), [=](const QByteArray& out) {
        std::vector<QByteArray> args = before;
        args.push_back(out + '/' + file);
        return args;
    });
}

inline WritingCommand PlainUnpack(std::string name, QByteArray group) {
    return Command(std::move(name), [group](const QByteArray& out) {
        return std::vector<QByteArray>{"unpack", group, "-o", out + "/levels"};
    });
}

// unpack --force over an older version of the group in out/levels.
inline WritingCommand ForcedUnpack(std::string name, QByteArray group, QByteArray previous) {
    WritingCommand c = PlainUnpack(std::move(name), group);
    c.args = [group](const QByteArray& out) {
        return std::vector<QByteArray>{"unpack", "--force", group, "-o", out + "/levels"};
    };
    c.seed = [previous](const QByteArray& out, int variant) {
        RunOrFail(
            {"unpack", Resolved(variant == 0 ? previous : "@other.89g"), "-o", out + "/levels"},
            out);
    };
    return c;
}

inline void SeedUnfixedLevel(const QByteArray& out, int variant) {
    const char* level = variant == 0 ? "unfixed-b.89y" : "unfixed-c.89y";
    Put(out + "/level.89y", Bytes(ReadFileBytes(QFile::decodeName(Inputs().in(level)))));
}

inline WritingCommand EnableTiled() {
    WritingCommand c = Command(
        "enable-tiled", [](const QByteArray&) { return std::vector<QByteArray>{"enable-tiled"}; },
        [](const QByteArray& out) {
            return std::map<QByteArray, QByteArray>{{"XDG_CONFIG_HOME", out + "/config"}};
        });
    c.installed = true;
    return c;
}

inline std::vector<WritingCommand> WritingCommands() {
    WritingCommand fix = Writer("fix", {"fix"}, "level.89y");
    fix.seed = SeedUnfixedLevel;
    return {
        fix,
        Writer("render", {"render", "@level.89y", "--graphics", "@gfx", "-o"}, "out.png"),
        Writer("to-tmx", {"to-tmx", "@level.89y", "--graphics", "@gfx", "-o"}, "map.tmx"),
        // The map beside the folder, its tileset pictures in the cache under it.
        Command(
            "to-tmx --tileset-cache",
            [](const QByteArray&) {
                return std::vector<QByteArray>{"to-tmx", "@level.89y", "--graphics",     "@gfx",
                                               "-o",     "cached.tmx", "--tileset-cache"};
            },
            [](const QByteArray& out) {
                return std::map<QByteArray, QByteArray>{{"XDG_CACHE_HOME", out + "/cache"}};
            }),
        Writer("from-tmx", {"from-tmx", "@map.tmx", "-o"}, "level.89y"),
        EnableTiled(),
        Writer("pack", {"pack", "@level.89y", "-o"}, "game.89g"),
        PlainUnpack("unpack", "@group.89g"),
        ForcedUnpack("unpack --force", "@group.89g", "@previous.89g"),
        Writer("export-graphics", {"export-graphics", "--graphics", "@gfx", "-o"}, "sheets"),
        // The preview goes into the same folder as the graphics files.
        Command("build-graphics",
                [](const QByteArray& out) {
                    return std::vector<QByteArray>{
                        "build-graphics", "@sheets/graphics.json",   "-o", out + "/built",
                        "--preview",      out + "/built/preview.png"};
                }),
    };
}

// The unpack of 20,000 variables, into a new folder and over the previous version.
inline std::vector<WritingCommand> LargeUnpacks() {
    return {PlainUnpack("unpack 20,000", "@group20k.89g"),
            ForcedUnpack("unpack --force 20,000", "@group20k.89g", "@previous20k.89g")};
}

inline std::unique_ptr<ChildProcess> Start(const WritingCommand& c, const QByteArray& work,
                                           const QByteArray& out) {
    std::vector<QByteArray> args = c.args(out);
    for (QByteArray& arg : args) arg = Resolved(arg);
    const std::map<QByteArray, QByteArray> env =
        c.env ? c.env(work + '/' + out) : std::map<QByteArray, QByteArray>{};
    return std::make_unique<ChildProcess>(
        c.installed ? VORIN_INSTALLED_LEVEL_PATH : VORIN_LEVEL_PATH, args, work, env);
}

inline ChildRan RunCommand(const WritingCommand& c, const QByteArray& work, const QByteArray& out) {
    return Start(c, work, out)->wait(kStepLimitMs);
}

// Every writing command, and the unpacks of 20,000 variables.
inline std::vector<WritingCommand> AllWritingCommands() {
    std::vector<WritingCommand> all = WritingCommands();
    for (WritingCommand& c : LargeUnpacks()) all.push_back(std::move(c));
    return all;
}

inline bool IsLarge(const WritingCommand& c) {
    return c.name.find("20,000") != std::string::npos;
}

// The working folder made again, with the output folder "out" in it as the command finds it.
inline void PrepareOut(const WritingCommand& c, const QByteArray& work) {
    Renew(work);
    ASSERT_EQ(::mkdir((work + "/out").constData(), 0755), 0);
    if (c.seed) c.seed(work + "/out", 0);
}

// A moment within a run that usually takes the given time: half anywhere in it, half in its
// last fifth or just after, where the renames are.
inline std::chrono::microseconds RandomMoment(std::mt19937& random, double seconds) {
    const double usual = seconds * 1e6;
    std::uniform_real_distribution<double> anywhere(0, usual), late(0.8 * usual, 1.1 * usual);
    return std::chrono::microseconds(
        static_cast<long>(random() % 2 ? late(random) : anywhere(random)));
}

// A test with a working folder of its own, made again for every try.
template <class Base>
class InWorkFolder : public Base {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        work = QFile::encodeName(root.path()) + "/work";
    }
    QTemporaryDir root;
    QByteArray work;
};
using CommandStressTest = InWorkFolder<::testing::TestWithParam<WritingCommand>>;

}  // namespace vorin::testing::stress
