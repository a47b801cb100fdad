// SPDX-License-Identifier: MIT
#include "frame/break_flag.h"

#include "numeric/run_time_error.h"

namespace indemnity {

void CheckBreak(BreakFlag& flag, KeySource& keys) {
  if (!flag.TakePending()) return;
  keys.DiscardWaiting();
  throw ProgramEndRequested{};
}

}  // namespace indemnity
