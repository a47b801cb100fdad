// SPDX-License-Identifier: MIT
// The bits of a float or double as an integer, or back: std::bit_cast, which not every standard
// library this program is built with has (g++ 10's, the WebAssembly build's).
#pragma once

#include <cstring>

namespace indemnity {

template <typename To, typename From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace indemnity
