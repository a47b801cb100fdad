// SPDX-License-Identifier: MIT
#include "numeric/power_of_ten.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/round_bits.h"
#include "numeric/wide.h"

namespace indemnity {
namespace {

constexpr std::uint64_t kFivePower27 = 7450580596923828125u;  // the largest power of 5 below 2^64

// A non-negative whole number, least significant word first.
using Big = std::vector<std::uint64_t>;

void MultiplyBy(Big& x, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint64_t& word : x) {
    const Wide product = Wide::Product(word, factor) + Wide{carry};
    word = product.Low();
    carry = product.High();
  }
  if (carry != 0) x.push_back(carry);
}

Big FivePower(int m) {
  Big x{1};
  for (; m >= 27; m -= 27) MultiplyBy(x, kFivePower27);
  std::uint64_t rest = 1;
  for (; m > 0; --m) rest *= 5;
  MultiplyBy(x, rest);
  return x;
}

int BitLength(const Big& x) { return static_cast<int>(64 * x.size()) - std::countl_zero(x.back()); }
bool Bit(const Big& x, int i) {
  return ((x[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1) != 0;
}

bool AnyBitBelow(const Big& x, int i) {
  for (int w = 0; w < i / 64; ++w)
    if (x[static_cast<std::size_t>(w)] != 0) return true;
  const int bits = i % 64;
  return bits != 0 && (x[static_cast<std::size_t>(i / 64)] & ((std::uint64_t{1} << bits) - 1)) != 0;
}

bool NotLess(const Big& a, const Big& b) {
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] > b[i];
  return true;
}

void Subtract(Big& a, const Big& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t d = a[i] - b[i] - borrow;
    borrow = (a[i] < b[i] || (a[i] == b[i] && borrow)) ? 1 : 0;
    a[i] = d;
  }
}

void Double(Big& a) {
  std::uint64_t carry = 0;
  for (std::uint64_t& word : a) {
    const std::uint64_t next = word >> 63;
    word = (word << 1) | carry;
    carry = next;
  }
}

// g x 2^h from the leading 65 bits of a value, the top one at bit 64 with the exponent h, and
// whether any bit below them is set: rounded once to 64 bits, with no exponent range.
BinaryScale Scale(Wide leading, bool sticky, int h) {
  constexpr int kUnlimited = std::numeric_limits<int>::max() / 2;
  const RoundedBits r = RoundBits(leading, h - 64, sticky, 64, -kUnlimited, kUnlimited);
  return {Extended::FromBits(Extended::kBias, r.significand), r.exponent + 63};
}

// 10^n = 5^n x 2^n: the top 64 bits of 5^n, rounded.
BinaryScale PositivePower(int n) {
  const Big five = FivePower(n);
  const int bits = BitLength(five);
  if (bits <= 64) return Scale(Wide{five[0]} << (65 - bits), false, n + bits - 1);
  Wide leading = 0;
  for (int i = 0; i < 65; ++i) leading = (leading << 1) | Wide{Bit(five, bits - 1 - i) ? 1u : 0u};
  return Scale(leading, AnyBitBelow(five, bits - 65), n + bits - 1);
}

// 10^-m = 2^-m / 5^m: the quotient 2^(B + 64) / 5^m, B the length of 5^m, has 65 bits.
BinaryScale NegativePower(int m) {
  const Big five = FivePower(m);
  const int bits = BitLength(five);
  Big remainder(five.size() + 1, 0);  // 2^(B - 1), below 5^m
  remainder[static_cast<std::size_t>((bits - 1) / 64)] = std::uint64_t{1} << ((bits - 1) % 64);
  Big divisor = five;
  divisor.push_back(0);
  Wide quotient = 0;
  for (int i = 0; i < 65; ++i) {
    Double(remainder);
    const bool bit = NotLess(remainder, divisor);
    if (bit) Subtract(remainder, divisor);
    quotient = (quotient << 1) | Wide{bit ? 1u : 0u};
  }
  bool sticky = false;
  for (const std::uint64_t word : remainder) sticky = sticky || word != 0;
  return Scale(quotient, sticky, -bits - m);
}

}  // namespace

constinit const std::array<Extended, 19> PowerOfTenTable = [] {
  std::array<Extended, 19> table;
  std::uint64_t power = 1;
  for (Extended& entry : table) {
    entry = Extended(power);
    power *= 10;
  }
  return table;
}();

BinaryScale TenToTheScale(int n) {
  if (n == 0) return {Extended(1), 0};
  return n > 0 ? PositivePower(n) : NegativePower(-n);
}

Extended TenToThe(int n) {
  if (n >= 0 && n <= 18) return PowerOfTenTable[static_cast<std::size_t>(n)];
  const BinaryScale scale = TenToTheScale(n);
  return ScaleByPowerOfTwo(scale.g, scale.h).value;
}

}  // namespace indemnity
