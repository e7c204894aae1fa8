#pragma once
// The tests run as root, who may write anything: a scope that acts as an ordinary
// user, so that permissions are what they are for the people who use the editor.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

namespace vorin::testing {

// Acts as the user "nobody" while it lives, when the test runs as root; otherwise
// the test runs as the user it is already.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() : active_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~AsOrdinaryUser() {
        if (active_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool active_;
};

}  // namespace vorin::testing
