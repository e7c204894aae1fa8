// SIGINT, SIGTERM and SIGHUP at random moments of every writing command, many times: the
// command either ends with 0 and every output whole, or with 128 + the signal's number and
// the disk exactly as it was. A signal that comes once the outputs started to take their
// places is too late to stop the command; never a nonzero status with a changed disk.
#include <array>

#include "StressSupport.h"

namespace vorin::testing::stress {
namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

class SignalTest : public CommandStressTest {};

TEST_P(SignalTest, ASignalUndoesEverythingOrTheCommandCompletes) {
    const WritingCommand& command = GetParam();
    const int tries = Tries(100, IsLarge(command) ? 1 : 6);
    const CpuLoad load;
    PrepareOut(command, work);
    const Listing before = ListTree(work);
    const ChildRan clean = RunCommand(command, work, "out");
    ASSERT_EQ(clean.status, 0) << clean;
    const Listing done = ListTree(work);

    std::mt19937 random(20'240'601);
    std::map<int, std::array<int, 2>> ends;  // by signal: ended with 0, ended by the signal
    int faults = 0;
    for (int t = 0; t < tries; ++t) {
        const int signo = kSignals[t % kSignals.size()];
        PrepareOut(command, work);
        const auto child = Start(command, work, "out");
        const auto moment = RandomMoment(random, clean.seconds);
        std::this_thread::sleep_for(moment);
        ::kill(child->pid(), signo);
        const ChildRan r = child->wait(kStepLimitMs);
        const Listing now = ListTree(work);
        // Before the program's handlers are in place the signal ends it as the shell says.
        const bool stopped = r.status == 128 + signo || r.signal == signo;
        if (r.status == 0 && now == done) {
            ++ends[signo][0];
        } else if (stopped && now == before) {
            ++ends[signo][1];
        } else if (++faults <= 3) {
            ADD_FAILURE() << command.name << ", try " << t << ", " << SignalName(signo) << " after "
                          << moment.count() << " us: " << r << "\nthe disk against "
                          << (r.status == 0 ? "a clean run" : "before the run") << ":\n"
                          << ListingDiff(r.status == 0 ? done : before, now);
        }
    }
    std::cout << "[ stress   ] signals, " << command.name << " (" << clean.seconds * 1000
              << " ms a run): " << tries << " tries;";
    for (const int signo : kSignals)
        std::cout << ' ' << SignalName(signo) << ' ' << ends[signo][0] << " with 0, "
                  << ends[signo][1] << " with 128+" << signo << ';';
    std::cout << ' ' << faults << " faults\n";
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, SignalTest, ::testing::ValuesIn(AllWritingCommands()), TestName);

}  // namespace
}  // namespace vorin::testing::stress
