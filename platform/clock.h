// SPDX-License-Identifier: MIT
// The one clock of the program's waits and time-outs: the system's monotonic clock, which no
// change of the date moves, read with clock_gettime, which a signal handler may call too (the
// terminal's restoring bytes after a crash are waited for by it).
#pragma once

#include <chrono>

namespace indemnity::platform {

struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};

// The clock's time in milliseconds, for the waits that count in them.
long long NowMs();

}  // namespace indemnity::platform
