// Saves through held folders: a path that turns while a save runs, the run folder a save
// keeps its new files in (and what a killed run leaves there), and signals once a file of a
// save is in place.
#include <fcntl.h>
#include <sys/wait.h>

#include <QRegularExpression>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FileAccessFixture.h"
#include "system/HeldFolder.h"
#include "system/SafeSave.h"

namespace vorin {
namespace {

using namespace posix;

// A folder turns between the save's start and its commit: the file lands in the folder the
// save began in, and no other folder gets anything.
TEST_F(FileAccessTest, AFolderThatTurnsDuringASaveChangesNothingOfIt) {
    const struct {
        const char* what;
        bool link;  // the name then leads to another folder
    } cases[] = {{"renamed, another folder made in its place", false},
                 {"renamed, a link to another folder in its place", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder()).mkdir("A"));
        ASSERT_TRUE(QDir(folder()).mkdir("C"));
        auto stream = SafeFileStream::Open(at("A/out.png"));
        ASSERT_TRUE(stream.has_value()) << Text(stream.error());
        ASSERT_TRUE((*stream)->write(Bytes(30, 1)));
        ASSERT_EQ(::rename(Native(at("A")).constData(), Native(at("B")).constData()), 0);
        if (c.link)
            MakeLink(at("C"), at("A"));
        else
            ASSERT_TRUE(QDir(folder()).mkdir("A"));
        ASSERT_TRUE((*stream)->commit()) << "committed";
        stream->reset();
        EXPECT_EQ(ReadFileBytes(at("B/out.png")), Bytes(30, 1));
        EXPECT_EQ(Entries(at("B")), QStringList{"out.png"});
        EXPECT_TRUE(Entries(at("C")).isEmpty());
        if (!c.link) {
            EXPECT_TRUE(Entries(at("A")).isEmpty());
        }
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(QFile::remove(at(name)) || QDir(at(name)).removeRecursively());
    }
}

// An output that is one of the save's inputs, by any name, is refused when the save begins.
TEST_F(FileAccessTest, AnOutputThatIsAnInputIsRefused) {
    Put(at("level.89y"), Bytes(20, 1));
    MakeLink(QStringLiteral("level.89y"), at("out.png"));
    const std::vector<std::uint8_t> first = Bytes(5, 2), second = Bytes(5, 3);
    const FileToWrite files[] = {{at("new.png"), first}, {at("out.png"), second}};
    const auto saved = WriteFilesSafely(files, {at("level.89y")});
    ASSERT_FALSE(saved);
    EXPECT_EQ(Text(saved.error()), Text("\"" + at("out.png") +
                                        "\" would be written over its own "
                                        "input \"" +
                                        at("level.89y") + "\""));
    EXPECT_EQ(ReadFileBytes(at("level.89y")), Bytes(20, 1));
    EXPECT_EQ(Entries(folder()), (QStringList{"level.89y", "out.png"}));
}

// --- Children that save and are signalled or killed ---------------------------------------

// A child process that runs body and ends with what it gives; its end as waitpid reports it.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Two streams of one batch in a folder, both written out; the second file is new.
struct TwoStreams {
    std::unique_ptr<SafeFileStream> a, b;
    bool ready = false;
};
TwoStreams OpenTwo(const QString& folder) {
    TwoStreams two;
    auto a = SafeFileStream::Open(folder + "/a.png");
    auto b = SafeFileStream::Open(folder + "/b.png");
    if (!a || !b) return two;
    two.a = std::move(*a);
    two.b = std::move(*b);
    two.ready = two.a->write(Bytes(40, 7)) && two.b->write(Bytes(50, 8)) && two.a->prepare() &&
                two.b->prepare();
    return two;
}

// Before the first rename a signal undoes the save and ends the program with 128 + its
// number; once a file is in place it waits, and the batch ends whole: a program that holds
// the handlers throughout (vorin-level) drops it, one that holds them only while it saves
// (the editor) ends with it after the save.
TEST_F(FileAccessTest, ASignalAfterTheFirstFileIsInPlaceLetsTheSaveFinish) {
    Put(at("a.png"), Bytes(10, 1));
    const struct {
        const char* what;
        bool beforeFirstRename;
        bool wholeRun;
        bool savedBoth;
        int status;  // as waitpid gives it
    } cases[] = {
        {"before the first rename", true, false, false, (128 + SIGTERM) << 8},
        {"between two renames, handlers kept to the end", false, true, true, 0},
        {"between two renames, handlers kept only while saving", false, false, true, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = InChild([&] {
            std::optional<CleanupHandlersInstalled> whole;
            if (c.wholeRun) whole.emplace();
            TwoStreams two = OpenTwo(folder());
            if (!two.ready) return 90;
            if (c.beforeFirstRename) ::raise(SIGTERM);
            if (!two.a->install() || (!c.beforeFirstRename && ::raise(SIGTERM) != 0) ||
                !two.b->install())
                return 91;
            two = {};
            if (c.wholeRun) HoldSignalsToTheEnd();
            whole.reset();
            return 0;
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ReadFileBytes(at("a.png")), c.savedBoth ? Bytes(40, 7) : Bytes(10, 1));
        EXPECT_EQ(Entries(folder()),
                  c.savedBoth ? (QStringList{"a.png", "b.png"}) : QStringList{"a.png"});
        Put(at("a.png"), Bytes(10, 1));
        QFile::remove(at("b.png"));
    }
}

// A dead run's lock: its process ran in another boot.
void PutLock(const QString& run, const std::string& boot) {
    ASSERT_TRUE(QDir().mkpath(run));
    std::ofstream(Native(run + "/lock").constData())
        << "pid 4242\nboot " << boot << "\nstart 1\nprogram vorin-level\n";
}

// A child that begins a save into the folder and waits there, its new file and run folder
// made; it is then killed (SIGKILL, no cleanup) or left running.
pid_t SaveAndWait(const QString& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto stream = SafeFileStream::Open(folder + "/x.png");
        if (stream && (*stream)->write(Bytes(9, 9))) (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    char byte = 0;
    ::close(ready[1]);
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return byte == 'r' ? pid : -1;
}

QStringList RunFolders(const QString& folder) {
    return Entries(folder).filter(QRegularExpression(QStringLiteral("^\\.vorin-run\\.")));
}

// A run killed mid-save leaves its run folder; the next save into that folder clears it and
// says so. What it cannot prove is a dead run's own stays: a file beside the outputs named as
// the old temporaries were, the run folder of a live run, a foreign file in a dead one's.
TEST_F(FileAccessTest, ASaveClearsWhatAKilledRunLeftAndNothingElse) {
    const QString out = at("out");
    ASSERT_TRUE(QDir().mkdir(out));
    Put(out + "/.x.png.abcdefgh", Bytes(3, 1));
    PutLock(out + "/.vorin-run.4242.foreign", "another boot");
    Put(out + "/.vorin-run.4242.foreign/new.7", Bytes(3, 2));
    Put(out + "/.vorin-run.4242.foreign/notes.txt", Bytes(3, 3));
    const pid_t killed = SaveAndWait(out);
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ::waitpid(killed, nullptr, 0);
    const QStringList liveBefore = RunFolders(out);
    const pid_t live = SaveAndWait(out);
    ASSERT_GT(live, 0);
    QStringList liveRun = RunFolders(out);
    for (const QString& name : liveBefore) liveRun.removeAll(name);
    ASSERT_EQ(liveRun.size(), 1);

    std::vector<ClearedRuns> told;
    ClearDeadRunsWith([&](const ClearedRuns& c) { told.push_back(c); });
    const auto saved = WriteFileSafely(out + "/y.png", Bytes(4, 4));
    ClearDeadRunsWith(nullptr);
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    ASSERT_TRUE(saved) << Text(saved.error());

    std::map<std::int64_t, std::size_t> byPid;
    for (const ClearedRuns& c : told) {
        EXPECT_EQ(c.folder, out);
        byPid[c.run.pid] = c.run.files;
    }
    EXPECT_EQ(byPid, (std::map<std::int64_t, std::size_t>{{killed, 1}, {4242, 1}}));
    QStringList left = Entries(out),
                kept{".vorin-run.4242.foreign", ".x.png.abcdefgh", liveRun[0], "y.png"};
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    EXPECT_EQ(Entries(out + "/.vorin-run.4242.foreign"), QStringList{"notes.txt"});
    EXPECT_EQ(Entries(out + "/" + liveRun[0]), (QStringList{"lock", "new.0"}));
}

// A run killed after making its run folder and before its lock had its name leaves the folder
// empty, or with an empty lock where no nameless file can be made. The folder's name, which
// tells the process and its start, then proves the run gone; a folder named for a live
// process, or holding anything else, stays.
TEST_F(FileAccessTest, ARunKilledBeforeItsLockIsToldGoneByItsFolderName) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string start;
    for (int field = 3; field <= 22; ++field) fields >> start;
    const QString dead = QStringLiteral(".vorin-run.%1.987654.").arg(gone);
    const QString live = QStringLiteral(".vorin-run.%1.%2.").arg(::getpid()).arg(start.c_str());
    const QString out = at("out");
    for (const QString& name :
         {dead + "aaaaaaaa", dead + "bbbbbbbb", dead + "dddddddd", live + "cccccccc"})
        ASSERT_TRUE(QDir().mkpath(out + '/' + name));
    Put(out + '/' + dead + "bbbbbbbb/lock", {});
    Put(out + '/' + dead + "dddddddd/notes.txt", Bytes(3, 3));

    std::vector<ClearedRuns> told;
    ClearDeadRunsWith([&](const ClearedRuns& c) { told.push_back(c); });
    const auto saved = WriteFileSafely(out + "/y.png", Bytes(4, 4));
    ClearDeadRunsWith(nullptr);
    ASSERT_TRUE(saved) << Text(saved.error());
    ASSERT_EQ(told.size(), 2u);
    for (const ClearedRuns& c : told) EXPECT_EQ(c.run.pid, gone);
    QStringList left = Entries(out), kept{dead + "dddddddd", live + "cccccccc", "y.png"};
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    EXPECT_EQ(Entries(out + '/' + dead + "dddddddd"), QStringList{"notes.txt"});
}

}  // namespace
}  // namespace vorin
