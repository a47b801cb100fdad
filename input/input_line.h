// SPDX-License-Identifier: MIT
// The one line buffer that the line editor fills and the field operations read.
#pragma once

#include <cstddef>
#include <string>

namespace indemnity {

constexpr std::size_t kInputLineCapacity = 255;

struct InputLine {
  std::string characters;  // as typed, any code; at most 255
  std::size_t parse_position = 0;
};

}  // namespace indemnity
