// The time limit the tests of hostile files run their steps under (Deadline.h).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Deadline.h"

namespace vorin::testing {
namespace {

using namespace std::chrono_literals;

// The guard the hostile cases rely on: a step that hangs ends the program, not the run.
TEST(DeadlineDeathTest, AStepThatHangsAbortsWithItsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WithinDeadline(100ms, "waiting forever", [] { std::this_thread::sleep_for(1h); }),
                 "waiting forever did not finish within 100 ms");
}

}  // namespace
}  // namespace vorin::testing
