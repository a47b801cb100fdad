// SPDX-License-Identifier: MIT
// The one wait that a signal ends: what it waits for, and the signal that arrives between the
// test of the flags and the sleep.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <span>

#include "platform/signals.h"

namespace indemnity::platform {
namespace {

volatile std::sig_atomic_t g_resized = 0;
void OnResize(int) { g_resized = 1; }

class SignalsWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(ends_), 0);
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGWINCH, &action, &before_), 0);
    g_resized = 0;
  }
  void TearDown() override {
    ::sigaction(SIGWINCH, &before_, nullptr);
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  // The wait on the pipe's reading end, and how long it took.
  int Wait(int timeout_ms, const std::function<bool()>& go_on, std::chrono::milliseconds& took) {
    pollfd input{ends_[0], POLLIN, 0};
    const auto start = std::chrono::steady_clock::now();
    const int ready = Signals::Wait(std::span(&input, 1), timeout_ms, go_on);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    revents_ = input.revents;
    return ready;
  }

  int ends_[2] = {-1, -1};
  short revents_ = 0;
  struct sigaction before_ {};
};

TEST_F(SignalsWaitTest, EndsOnInputOrItsTimeOut) {
  std::chrono::milliseconds took{};
  EXPECT_EQ(Wait(30, {}, took), 0);
  EXPECT_GE(took.count(), 25);
  ASSERT_EQ(::write(ends_[1], "x", 1), 1);
  EXPECT_EQ(Wait(-1, {}, took), 1);
  EXPECT_NE(revents_ & POLLIN, 0);
}

TEST_F(SignalsWaitTest, ATestThatSaysNoWaitsForNothing) {
  std::chrono::milliseconds took{};
  errno = 0;
  EXPECT_EQ(Wait(
                5000, [] { return false; }, took),
            -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_LT(took.count(), 1000);
}

// A signal raised after the test has looked at the flags is held until the sleep begins, and
// then ends it: the wait never sleeps through it.
TEST_F(SignalsWaitTest, ASignalAfterTheTestEndsTheSleep) {
  std::chrono::milliseconds took{};
  errno = 0;
  const int ready = Wait(
      5000,
      [] {
        ::raise(SIGWINCH);
        return g_resized == 0;  // not yet handled: it is blocked
      },
      took);
  EXPECT_EQ(ready, -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(g_resized, 1);
  EXPECT_LT(took.count(), 1000);
  // And the signal mask is as it was: the signal is not blocked any more.
  sigset_t now;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &now), 0);
  EXPECT_EQ(sigismember(&now, SIGWINCH), 0);
}

}  // namespace
}  // namespace indemnity::platform
