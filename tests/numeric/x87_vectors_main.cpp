// SPDX-License-Identifier: MIT
// The frozen x87 vectors checked by a program of their own, for builds without GoogleTest (the
// WebAssembly build, run under node). Prints each difference; exits 1 if there was one.
#include <cstdio>

#include "numeric/x87_vectors.h"

int main() {
  const indemnity::differential::VectorResults results = indemnity::differential::CheckX87Vectors();
  for (const std::string& difference : results.differences) std::printf("%s\n", difference.c_str());
  std::printf("x87 vectors: %d checked, %zu differences\n", results.checked,
              results.differences.size());
  return results.differences.empty() && results.checked > 0 ? 0 : 1;
}
