// SPDX-License-Identifier: MIT
// The program's arithmetic: numbers with a sign, a 15-bit exponent and a 64-bit significand
// (the layout of the x87 extended format), in software, the same on every processor.
// Every operation rounds once, to nearest with ties to even, and hands back its faults.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

namespace indemnity {

// The faults of one operation, as a set of bits.
struct Faults {
  static constexpr std::uint8_t kInvalid = 1;
  static constexpr std::uint8_t kDivisionByZero = 2;
  static constexpr std::uint8_t kOverflow = 4;
  std::uint8_t bits = 0;
  constexpr bool Any() const { return bits != 0; }
  friend constexpr bool operator==(Faults, Faults) = default;
};

class Extended {
 public:
  constexpr Extended() = default;  // positive zero
  constexpr Extended(int value) : Extended(static_cast<std::int64_t>(value)) {}
  constexpr Extended(std::int64_t value)
      : Extended(value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                           : static_cast<std::uint64_t>(value)) {
    if (value < 0) sign_exponent_ |= 0x8000;
  }
  constexpr Extended(std::uint64_t value) {
    if (value == 0) return;
    const int shift = std::countl_zero(value);
    significand_ = value << shift;
    sign_exponent_ = static_cast<std::uint16_t>(kBias + 63 - shift);
  }
  Extended(float value);   // exact
  Extended(double value);  // exact: a written constant such as 0.1 enters like this

  // The ten bytes of the x87 format: bit 15 of `sign_exponent` is the sign, the rest the
  // biased exponent; `significand` holds the integer bit explicitly.
  static constexpr Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
    Extended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t SignExponent() const { return sign_exponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxBiased = 0x7FFF;
  static Extended Infinity(bool negative = false);
  static Extended Largest();         // the largest finite value
  static Extended SmallestNormal();  // 2^-16382

  constexpr bool SignBit() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr int BiasedExponent() const { return sign_exponent_ & 0x7FFF; }
  bool IsNaN() const;
  bool IsInfinite() const;
  bool IsFinite() const { return BiasedExponent() != kMaxBiased; }
  bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
  // Zero, and the values below the normal range.
  bool IsBelowNormalRange() const { return BiasedExponent() == 0; }
  bool IsInteger() const;  // finite and whole

  Extended Abs() const { return FromBits(sign_exponent_ & 0x7FFF, significand_); }
  Extended Negated() const { return FromBits(sign_exponent_ ^ 0x8000, significand_); }

  // For a finite non-zero value: value = Fraction() x 2^Exponent(), 1 <= Fraction() < 2.
  int Exponent() const;
  Extended Fraction() const;

  // The same number with the same bits (not-a-number too).
  bool SameBits(Extended other) const {
    return sign_exponent_ == other.sign_exponent_ && significand_ == other.significand_;
  }

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// Unordered when either is not-a-number; zeros of both signs are equal. Namespace-scope
// functions, so that a Single compares through them too.
std::partial_ordering operator<=>(Extended a, Extended b);
inline bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

// An operation's result and its faults.
struct Rounded {
  Extended value;
  Faults faults;
};
struct RoundedSingle {
  float value;
  Faults faults;
};

Rounded Add(Extended a, Extended b);
Rounded Subtract(Extended a, Extended b);
Rounded Multiply(Extended a, Extended b);
Rounded Divide(Extended a, Extended b);
// value x 2^n, rounded once (into the denormals or to infinity when it leaves the range).
Rounded ScaleByPowerOfTwo(Extended value, int n);
// Rounded once to single precision, with single's denormals; too large is overflow.
RoundedSingle ToSingle(Extended value);

// Whole numbers, exact: toward minus infinity, and to nearest with ties to even.
Extended Floor(Extended value);
Extended RoundToInteger(Extended value);
// The whole part of a finite value from 0 up to below 2^64.
std::uint64_t TruncateToUnsigned(Extended value);

}  // namespace indemnity
