// A writing command killed (SIGKILL) at a random moment, then run again into the same
// folder: the second run removes what the first left and says so, and removes nothing it
// cannot prove that run made: files named like its temporaries and the run folder of a
// process that is alive stay byte for byte.
#include <sys/file.h>

#include "StressSupport.h"

namespace vorin::testing::stress {
namespace {

// Files beside the outputs that look like a run's own but are not: a temporary's name, and
// the run folder of a live process (this test's), its file locked as a live run holds it.
class Decoys {
  public:
    explicit Decoys(const QByteArray& folder) {
        Put(folder + "/.out.png.abcdefgh", "not a temporary of vorin-level\n");
        Put(folder + "/.x.89y.k2m4n6p8", "nor this one\n");
        const QByteArray run =
            folder + "/.vorin-run." + QByteArray::number(::getpid()) + ".q7w8e9r0";
        EXPECT_EQ(::mkdir(run.constData(), 0700), 0);
        Put(run + "/lock", "held by a live process\n");
        lock_ = ::open((run + "/lock").constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(lock_, LOCK_EX), 0);
    }
    Decoys(const Decoys&) = delete;
    Decoys& operator=(const Decoys&) = delete;
    ~Decoys() { ::close(lock_); }

  private:
    int lock_ = -1;
};

// The folder of the first file that a clean run made or changed under out: where the
// command's own temporaries would be.
QByteArray OutputFolder(const Listing& before, const Listing& after) {
    for (const auto& [name, what] : after)
        if (name.startsWith("out/") && !what.startsWith("dir") &&
            (!before.contains(name) || before.at(name) != what))
            return name.left(name.lastIndexOf('/'));
    return "out";
}

bool SaysItRemovedAnEarlierRun(const QByteArray& err) {
    for (const QByteArray& line : err.split('\n'))
        if (line.contains("removed") && line.contains("earlier run")) return true;
    return false;
}

class KillTest : public CommandStressTest {
  protected:
    std::unique_ptr<Decoys> prepare(const QByteArray& folder) const {
        PrepareOut(GetParam(), work);
        std::filesystem::create_directories((work + '/' + folder).toStdString());
        return std::make_unique<Decoys>(work + '/' + folder);
    }
};

TEST_P(KillTest, ASecondRunRemovesWhatAKilledRunLeftAndNothingElse) {
    const WritingCommand& command = GetParam();
    const int tries = Tries(100, IsLarge(command) ? 1 : 6);
    const CpuLoad load;
    PrepareOut(command, work);
    const Listing plain = ListTree(work);
    const ChildRan clean = RunCommand(command, work, "out");
    ASSERT_EQ(clean.status, 0) << clean;
    const Listing cleanRun = ListTree(work);
    const QByteArray folder = OutputFolder(plain, cleanRun);
    std::unique_ptr<Decoys> decoys = prepare(folder);
    const Listing before = ListTree(work);
    // What a second run must leave: the outputs of a clean run, and the decoys as they were.
    Listing done = cleanRun;
    for (const auto& [name, what] : before)
        if (!plain.contains(name)) done.try_emplace(name, what);

    std::mt19937 random(19'700'101);
    int leftovers = 0, finished = 0, faults = 0;
    for (int t = 0; t < tries; ++t) {
        decoys.reset();
        decoys = prepare(folder);
        const auto child = Start(command, work, "out");
        std::this_thread::sleep_for(RandomMoment(random, clean.seconds));
        ::kill(child->pid(), SIGKILL);
        finished += child->wait(kStepLimitMs).status == 0;
        const std::set<QByteArray> left = Strays(ListTree(work), before, done);
        leftovers += !left.empty();
        const ChildRan again = RunCommand(command, work, "out");
        const Listing now = ListTree(work);
        const bool told = left.empty() || SaysItRemovedAnEarlierRun(again.err);
        if ((again.status != 0 || now != done || !told) && ++faults <= 3)
            ADD_FAILURE() << command.name << ", try " << t << ": the killed run left "
                          << left.size() << " names ("
                          << (left.empty() ? "" : left.begin()->toStdString())
                          << (told ? ")" : "), which the second run did not tell of")
                          << "\nthe second run: " << again << "\nthe disk against a clean run:\n"
                          << ListingDiff(done, now);
    }
    std::cout << "[ stress   ] SIGKILL then again, " << command.name << ": " << tries << " tries, "
              << leftovers << " kills left files behind, " << finished
              << " runs ended before the kill; " << faults << " faults\n";
    EXPECT_EQ(faults, 0);
}

// A plain unpack that the kill let finish is rightly refused the second time: the unpacks
// into a new folder run with --force here.
std::vector<WritingCommand> RerunnableCommands() {
    std::vector<WritingCommand> commands;
    for (WritingCommand& c : AllWritingCommands()) {
        if (c.name.starts_with("unpack") && c.name.find("--force") == std::string::npos) {
            const std::vector<QByteArray> args = c.args("out");
            c = ForcedUnpack("unpack --force into a new folder" + c.name.substr(6), args[1], {});
            c.seed = nullptr;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

INSTANTIATE_TEST_SUITE_P(Commands, KillTest, ::testing::ValuesIn(RerunnableCommands()), TestName);

}  // namespace
}  // namespace vorin::testing::stress
