// SPDX-License-Identifier: MIT
// Typed lines: the number and text fields, the store, and the text operations.
#include <cmath>
#include <cstdint>
#include <string>

#include "input/fields.h"
#include "numeric/numeric_faults.h"
#include "numeric/parse_number.h"
#include "require.h"

using namespace indemnity;
using fuzz::Require;

// Treats the input as one typed line and runs it through the number parser, then through four
// number fields and four text fields on separate copies. Positions must never pass the end of the
// line. Later fields may start at that end, so reading there must work as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);

  const ParsedNumber parsed = ParseNumber(typed, 0);
  Require(parsed.end <= typed.size());
  Require(parsed.value.IsFinite());
  // A bad number must read as plain zero, not as a partial value or negative zero.
  Require(parsed.good || (parsed.value == 0 && !parsed.value.SignBit()));

  InputLine numbers{typed, 0};
  for (int field = 0; field < 4; ++field) {
    NumericFaults n;
    const std::size_t before = numbers.parse_position;
    const float stored = n.Store(NextNumberField(numbers)).Value();
    Require(numbers.parse_position >= before && numbers.parse_position <= typed.size());
    // Overflow is the one fault allowed, and it goes together with an infinite stored value.
    Require(n.Pending() == kOverflowError ? std::isinf(stored) : std::isfinite(stored));
    Require(n.Pending() == 0 || n.Pending() == kOverflowError);
  }

  InputLine texts{typed, 0};
  for (int field = 0; field < 4; ++field) {
    const std::string text = NextTextField(texts);
    Require(texts.parse_position <= typed.size() && text.size() <= typed.size());
    const std::string upper = UpperCase(text);
    Require(upper.size() == text.size());
    Require(UpperCase(upper) == upper);
    Require(CompareText(text, text) == 0);
    // Swapping the arguments must change only the sign of the result.
    Require(CompareText(text, upper) == -CompareText(upper, text));
  }
  return 0;
}
