#pragma once
// Runs a step of a test that could hang (opening a pipe, reading a device) under a time
// limit. A call that hangs cannot be stopped from outside, so when the limit passes the test
// is reported failed and the test program aborted: a run that stops beats one that never ends.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vorin::testing {

// Watches the scope it lives in from a second thread.
class Deadline {
  public:
    Deadline(std::chrono::milliseconds limit, std::string what)
        : what_(std::move(what)), watcher_([this, limit] { watch(limit); }) {}
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        watcher_.join();
    }

  private:
    void watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (finished_.wait_for(lock, limit, [this] { return done_; })) return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "[  FAILED  ] %s.%s: %s did not finish within %lld ms; aborting\n",
                     test ? test->test_suite_name() : "?", test ? test->name() : "?", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watcher_;  // last: it starts once the members it uses exist
};

// Runs work() on the calling thread and gives back what it returns, or fails the test and
// aborts the program when it has not returned within the limit.
template <class Work>
decltype(auto) WithinDeadline(std::chrono::milliseconds limit, std::string what, Work&& work) {
    const Deadline deadline(limit, std::move(what));
    return std::forward<Work>(work)();
}

}  // namespace vorin::testing
