// SPDX-License-Identifier: MIT
// The Break key: recorded as it is struck, acted on only where the program checks for it.
#pragma once

#include "input/key.h"

namespace indemnity {

class BreakFlag {
 public:
  virtual ~BreakFlag() = default;
  // Whether a break is pending; a pending break is cleared by the look.
  virtual bool TakePending() = 0;
};

// When a break is pending: clears it, discards the keys typed ahead and ends the run.
void CheckBreak(BreakFlag& flag, KeySource& keys);

}  // namespace indemnity
