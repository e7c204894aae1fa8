// Two unpack --force of different groups that hold the same names, into one folder at
// once: both succeed, one after the other, and the folder ends as one group's files, never
// a mix of the two.
#include "StressSupport.h"

namespace vorin::testing::stress {
namespace {

class UnpackRaceTest : public InWorkFolder<::testing::Test> {
  protected:
    // The folder holding a third group's files, which both unpacks replace.
    void prepare() const {
        Renew(work);
        RunOrFail({"unpack", Inputs().in("race2.89g"), "-o", "out"}, work);
    }
    static std::vector<QByteArray> Unpack(const char* group) {
        return {"unpack", "--force", Inputs().in(group), "-o", "out"};
    }
    Listing cleanRun(const char* group) const {
        prepare();
        RunOrFail(Unpack(group), work);
        return ListTree(work);
    }
};

TEST_F(UnpackRaceTest, TwoForcedUnpacksIntoOneFolderLeaveOneGroupWhole) {
    const int tries = Tries(50, 5);
    const CpuLoad load;
    const Listing a = cleanRun("race0.89g"), b = cleanRun("race1.89g");
    int onlyA = 0, onlyB = 0, faults = 0;
    for (int t = 0; t < tries; ++t) {
        prepare();
        ChildProcess first(VORIN_LEVEL_PATH, Unpack("race0.89g"), work);
        ChildProcess second(VORIN_LEVEL_PATH, Unpack("race1.89g"), work);
        const ChildRan ra = first.wait(kStepLimitMs), rb = second.wait(kStepLimitMs);
        const Listing now = ListTree(work);
        if (ra.status == 0 && rb.status == 0 && (now == a || now == b)) {
            ++(now == a ? onlyA : onlyB);
        } else if (++faults <= 3) {
            ADD_FAILURE() << "try " << t << ":\nthe unpack of a: " << ra << "\nthat of b: " << rb
                          << "\nthe folder against group a's:\n"
                          << ListingDiff(a, now);
        }
    }
    std::cout << "[ stress   ] two unpack --force into one folder, " << tries << " tries: " << onlyA
              << " end as a's files, " << onlyB << " as b's, " << faults
              << " faults (a mix, or an unpack failed)\n";
    EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace vorin::testing::stress
