// SPDX-License-Identifier: MIT
// The frozen x87 vectors: operations of every kind and what the x87 gave for them, one a line
// (x87_vectors.txt, written on an x86 by make_x87_vectors), built into the program that checks
// them, so that every processor and compiler checks the number type against the x87.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace indemnity::differential {

// The lines of x87_vectors.txt.
extern const char* const kX87Vectors[];
extern const std::size_t kX87VectorLines;

struct VectorResults {
  int checked = 0;
  std::vector<std::string> differences;  // each line whose outcome differs, or that is unreadable
};

// Every vector against the number type; comment lines (#) and blank lines are passed over.
VectorResults CheckX87Vectors();

}  // namespace indemnity::differential
