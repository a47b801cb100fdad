// SPDX-License-Identifier: MIT
#include "numeric/parse_number.h"

#include <cctype>
#include <cstdint>

#include "numeric/power_of_ten.h"

namespace indemnity {
namespace {

// Reads one number from a given position in a text, choosing the radix reader after "&" and the
// decimal reader otherwise. Both take characters as long as they fit and leave the rest to the
// caller through `end`, so "12abc" is a good 12 that ends at the "a". No blanks are skipped.
constexpr int kMantissaDigits = 18;
constexpr int kExponentLimit = 324;
// Applies after the fraction digits are taken off: "1.5E307" gives 306 and passes, "1E307" does
// not.
constexpr int kEffectiveExponentLimit = 306;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

ParsedNumber Bad(std::size_t end) { return ParsedNumber{Extended(), end, false}; }

int DigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  // Above every radix, so any other character ends the digit loop.
  return 99;
}

ParsedNumber ParseRadix(std::string_view text, std::size_t i) {
  int radix = 8;
  if (i < text.size()) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (letter == 'H')
      radix = 16, ++i;
    else if (letter == 'O' || letter == 'Q')
      radix = 8, ++i;
    else if (letter == 'B')
      radix = 2, ++i;
  }
  std::uint32_t accumulated = 0;
  int digits = 0;
  for (; i < text.size() && DigitValue(text[i]) < radix; ++i, ++digits) {
    accumulated = accumulated * static_cast<std::uint32_t>(radix) +
                  static_cast<std::uint32_t>(DigitValue(text[i]));
    // Tested after each digit, so the 32-bit accumulator cannot wrap before the limit is noticed.
    if (accumulated > 0xFFFF) return Bad(i + 1);
  }
  if (digits == 0) return Bad(i);
  // The 16 bits are read as a signed number: &H7FFF is 32767, &H8000 is -32768 and &HFFFF is -1.
  const auto pattern = static_cast<std::uint16_t>(accumulated);
  return ParsedNumber{Extended(static_cast<std::int16_t>(pattern)), i, true};
}

ParsedNumber ParseDecimal(std::string_view text, std::size_t i) {
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction_digits = 0;
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i, ++digits)
    if (digits < kMantissaDigits)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDecimalDigit(text[i]); ++i, ++digits, ++fraction_digits)
      if (digits < kMantissaDigits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  // Digits past the 18th were counted but not accumulated, so the mantissa never overflowed.
  // Leading zeros count towards the limit too.
  if (digits == 0 || digits > kMantissaDigits) return Bad(i);

  int written_exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    int exponent_digits = 0;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i, ++exponent_digits) {
      written_exponent = written_exponent * 10 + (text[i] - '0');
      if (written_exponent > kExponentLimit) return Bad(i + 1);
    }
    // An exponent letter without digits makes the whole number bad; "1E" is not read as 1.
    if (exponent_digits == 0) return Bad(i);
    if (down) written_exponent = -written_exponent;
  }

  // For "-12.5E3" the mantissa is 125 with one fraction digit, so n = 3 - 1 = 2 and the value is
  // 125 x 10^2, negated at the end. For "12.5" n is -1, and 125 is divided by 10 because 10^-1 has
  // no exact binary form.
  const int n = written_exponent - fraction_digits;
  if (n < -kEffectiveExponentLimit || n > kEffectiveExponentLimit) return Bad(i);
  const Extended m(mantissa);  // below 10^18: exact
  Extended value =
      (n >= 0 ? Multiply(m, TenToThe(n)) : Divide(m, TenToThe(-n))).value;  // one rounding
  if (negative) value = value.Negated();
  return ParsedNumber{value, i, true};
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text, std::size_t start) {
  if (start < text.size() && text[start] == '&') return ParseRadix(text, start + 1);
  return ParseDecimal(text, start);
}

}  // namespace indemnity
