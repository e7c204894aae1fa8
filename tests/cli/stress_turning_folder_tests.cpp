// Every writing command with its output folder reached through a link that another thread
// turns, again and again, between two real folders while the command runs. The outputs land
// whole in one of the two and the other stays as it was, or the command is refused and
// neither changed; no temporary and no folder made for the outputs stays anywhere.
#include "StressSupport.h"

namespace vorin::testing::stress {
namespace {

// Turns the link A of the folder between B and C, each turn atomic: a new link under
// another name renamed over A.
class FolderTurner {
  public:
    FolderTurner(const QByteArray& work, unsigned seed)
        : thread_([this, work, seed](const std::stop_token& stop) { turn(work, seed, stop); }) {}
    int turns() const { return turns_; }

  private:
    void turn(const QByteArray& work, unsigned seed, const std::stop_token& stop) {
        std::mt19937 random(seed);
        const QByteArray link = work + "/A", turning = work + "/A.turn";
        for (int i = 0; !stop.stop_requested(); ++i) {
            if (::symlink(i % 2 == 0 ? "C" : "B", turning.constData()) != 0 ||
                ::rename(turning.constData(), link.constData()) != 0)
                break;
            ++turns_;
            if (random() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
    }

    std::atomic<int> turns_{0};
    std::jthread thread_;
};

class TurningFolderTest : public CommandStressTest {
  protected:
    // B and C made and seeded, A a link to the one named.
    void prepare(const char* linkTo) const {
        Renew(work);
        for (const char* folder : {"B", "C"})
            ASSERT_EQ(::mkdir((work + '/' + folder).constData(), 0755), 0);
        if (GetParam().seed) {
            GetParam().seed(work + "/B", 0);
            GetParam().seed(work + "/C", 1);
        }
        ASSERT_EQ(::symlink(linkTo, (work + "/A").constData()), 0);
    }
    // All of the working folder, which is the parent of B and C and the command's cwd, but
    // the link that turns.
    Listing state() const { return ListTree(work, {"A", "A.turn"}); }
    Listing cleanRun(const char* linkTo) const {
        prepare(linkTo);
        const ChildRan r = RunCommand(GetParam(), work, "A");
        EXPECT_EQ(r.status, 0) << r;
        return state();
    }
};

TEST_P(TurningFolderTest, OutputsLandWholeInOneFolderOrTheCommandIsRefused) {
    const WritingCommand& command = GetParam();
    const int tries = Tries(50, 5);
    const CpuLoad load;
    const Listing inputs = ListTree(Inputs().dir);
    const Listing intoB = cleanRun("B"), intoC = cleanRun("C");
    prepare("B");
    const Listing before = state();
    ASSERT_NE(intoB, before) << "a clean run changed nothing";

    int inB = 0, inC = 0, refused = 0, faults = 0, turns = 0;
    for (int t = 0; t < tries; ++t) {
        prepare("B");
        ChildRan r;
        {
            const FolderTurner turner(work, static_cast<unsigned>(t));
            r = RunCommand(command, work, "A");
            turns += turner.turns();
        }
        const Listing now = state();
        if (r.status == 0 && (now == intoB || now == intoC)) {
            ++(now == intoB ? inB : inC);
        } else if (r.status == 1 && now == before) {
            ++refused;
        } else if (++faults <= 3) {
            ADD_FAILURE() << command.name << ", try " << t << ": " << r << "\nthe folders against "
                          << (r.status == 0 ? "a clean run into B" : "before the run") << ":\n"
                          << ListingDiff(r.status == 0 ? intoB : before, now);
        }
    }
    std::cout << "[ stress   ] turning folder, " << command.name << ": " << tries << " tries, "
              << inB + inC << " done (" << inB << " in B, " << inC << " in C), " << refused
              << " refused, " << faults << " faults; " << turns << " turns of the link\n";
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(ListTree(Inputs().dir), inputs) << "an input changed";
}

INSTANTIATE_TEST_SUITE_P(Commands, TurningFolderTest, ::testing::ValuesIn(WritingCommands()),
                         TestName);

}  // namespace
}  // namespace vorin::testing::stress
