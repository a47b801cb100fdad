// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

namespace indemnity::platform {
namespace {

// The waits' clock is the monotonic one that std::chrono::steady_clock reads on Linux, so that
// the waits of the printer port and of the terminal keep one time.
TEST(Clock, IsTheMonotonicClockInMilliseconds) {
  const auto steady = std::chrono::steady_clock::now().time_since_epoch();
  const auto ours = Clock::now().time_since_epoch();
  EXPECT_LT(std::chrono::abs(ours - steady), std::chrono::milliseconds(50));
  const long long before = NowMs();
  const timespec pause{0, 20 * 1000000L};
  ::nanosleep(&pause, nullptr);
  const long long after = NowMs();
  EXPECT_GE(after - before, 20);
  EXPECT_LT(after - before, 5000);
  EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(ours).count(), before);
}

}  // namespace
}  // namespace indemnity::platform
