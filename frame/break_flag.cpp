// SPDX-License-Identifier: MIT
#include "frame/break_flag.h"

#include "frame/program_end.h"

namespace indemnity {

// Turns a pending break into the run's end, dropping typed-ahead keys before throwing.
void CheckBreak(BreakFlag& flag, KeySource& keys) {
  if (!flag.TakePending()) return;
  keys.DiscardWaiting();
  throw ProgramEndRequested{};
}

}  // namespace indemnity
