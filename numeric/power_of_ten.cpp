// SPDX-License-Identifier: MIT
#include "numeric/power_of_ten.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace indemnity {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kFivePower27 = 7450580596923828125u;  // the largest power of 5 below 2^64

// A non-negative whole number, least significant word first.
using Big = std::vector<std::uint64_t>;

void MultiplyBy(Big& x, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint64_t& word : x) {
    const Wide product = Wide{word} * factor + carry;
    word = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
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

// g x 2^h from a 64-bit significand (bit 63 set) that may still need one rounding step.
BinaryScale Scale(std::uint64_t significand, bool round, bool sticky, int h) {
  if (round && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++h;
    }
  }
  return {Extended::FromBits(Extended::kBias, significand), h};
}

// 10^n = 5^n x 2^n: the top 64 bits of 5^n, rounded.
BinaryScale PositivePower(int n) {
  const Big five = FivePower(n);
  const int bits = BitLength(five);
  if (bits <= 64) return Scale(five[0] << (64 - bits), false, false, n + bits - 1);
  std::uint64_t significand = 0;
  for (int i = 0; i < 64; ++i) significand = (significand << 1) | (Bit(five, bits - 1 - i) ? 1 : 0);
  return Scale(significand, Bit(five, bits - 65), AnyBitBelow(five, bits - 65), n + bits - 1);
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
    quotient = (quotient << 1) | (bit ? 1 : 0);
  }
  bool sticky = false;
  for (const std::uint64_t word : remainder) sticky = sticky || word != 0;
  return Scale(static_cast<std::uint64_t>(quotient >> 1), (quotient & 1) != 0, sticky, -bits - m);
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
