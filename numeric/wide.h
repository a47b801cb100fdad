// SPDX-License-Identifier: MIT
// Unsigned 128-bit whole numbers for the number type's exact intermediate results: products
// of two 64-bit significands, their sums and shifts, and quotients by a significand. Two forms
// with the same operations: `WideHalves`, two 64-bit halves in portable C++, and `WideNative`
// on the compiler's 128-bit integer where the target has one. `Wide` is the native form where
// it exists (a product is one or two instructions there), the halves elsewhere; both are
// tested against each other on every build that has both.
#pragma once

#include <bit>
#include <cstdint>

namespace indemnity {

struct QuotientAndRemainder {
  std::uint64_t quotient, remainder;
  friend constexpr bool operator==(QuotientAndRemainder, QuotientAndRemainder) = default;
};

// Shift counts run from 0 to 127.
class WideHalves {
 public:
  constexpr WideHalves(std::uint64_t low = 0) : high_(0), low_(low) {}
  constexpr WideHalves(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
  constexpr std::uint64_t High() const { return high_; }
  constexpr std::uint64_t Low() const { return low_; }

  static constexpr WideHalves Product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const std::uint64_t a0 = a & kLow32, a1 = a >> 32, b0 = b & kLow32, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Bits 32 to 95 of the product, short of the carries into the high half: below 3 x 2^32.
    const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kLow32)};
  }

  // This divided by a divisor with its top bit set, for a quotient below 2^64 (High() below
  // the divisor): two steps of long division in 32-bit digits.
  constexpr QuotientAndRemainder DividedBy(std::uint64_t divisor) const {
    constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & (kDigit - 1);
    // One 32-bit digit of the quotient of `upper` x 2^32 + `digit` (upper < divisor): the
    // estimate from the divisor's top digit is at most two too large.
    const auto step = [&](std::uint64_t upper, std::uint64_t digit, std::uint64_t& rest) {
      std::uint64_t q = upper / d1, r = upper - q * d1;
      while (q >= kDigit || q * d0 > ((r << 32) | digit)) {
        --q;
        r += d1;
        if (r >= kDigit) break;
      }
      rest = (upper << 32) + digit - q * divisor;  // modulo 2^64: the true rest is below 2^64
      return q;
    };
    std::uint64_t middle = 0, remainder = 0;
    const std::uint64_t q1 = step(high_, low_ >> 32, middle);
    const std::uint64_t q0 = step(middle, low_ & (kDigit - 1), remainder);
    return {(q1 << 32) | q0, remainder};
  }

  friend constexpr WideHalves operator<<(WideHalves x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {x.low_ << (n - 64), 0};
    return {(x.high_ << n) | (x.low_ >> (64 - n)), x.low_ << n};
  }
  friend constexpr WideHalves operator>>(WideHalves x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {0, x.high_ >> (n - 64)};
    return {x.high_ >> n, (x.low_ >> n) | (x.high_ << (64 - n))};
  }
  friend constexpr WideHalves operator+(WideHalves a, WideHalves b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr WideHalves operator-(WideHalves a, WideHalves b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  friend constexpr WideHalves operator&(WideHalves a, WideHalves b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr WideHalves operator|(WideHalves a, WideHalves b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr bool operator==(WideHalves, WideHalves) = default;

 private:
  std::uint64_t high_, low_;
};

#ifdef __SIZEOF_INT128__
__extension__ using NativeUnsigned128 = unsigned __int128;

class WideNative {
 public:
  constexpr WideNative(std::uint64_t low = 0) : value_(low) {}
  constexpr WideNative(std::uint64_t high, std::uint64_t low)
      : value_((NativeUnsigned128{high} << 64) | low) {}
  constexpr std::uint64_t High() const { return static_cast<std::uint64_t>(value_ >> 64); }
  constexpr std::uint64_t Low() const { return static_cast<std::uint64_t>(value_); }

  static constexpr WideNative Product(std::uint64_t a, std::uint64_t b) {
    return Of(NativeUnsigned128{a} * b);
  }
  constexpr QuotientAndRemainder DividedBy(std::uint64_t divisor) const {
    return {static_cast<std::uint64_t>(value_ / divisor),
            static_cast<std::uint64_t>(value_ % divisor)};
  }

  friend constexpr WideNative operator<<(WideNative x, int n) { return Of(x.value_ << n); }
  friend constexpr WideNative operator>>(WideNative x, int n) { return Of(x.value_ >> n); }
  friend constexpr WideNative operator+(WideNative a, WideNative b) {
    return Of(a.value_ + b.value_);
  }
  friend constexpr WideNative operator-(WideNative a, WideNative b) {
    return Of(a.value_ - b.value_);
  }
  friend constexpr WideNative operator&(WideNative a, WideNative b) {
    return Of(a.value_ & b.value_);
  }
  friend constexpr WideNative operator|(WideNative a, WideNative b) {
    return Of(a.value_ | b.value_);
  }
  friend constexpr bool operator==(WideNative, WideNative) = default;

 private:
  static constexpr WideNative Of(NativeUnsigned128 value) {
    WideNative x;
    x.value_ = value;
    return x;
  }
  NativeUnsigned128 value_;
};
#endif

#if defined(__SIZEOF_INT128__) && !defined(INDEMNITY_PORTABLE_WIDE)
using Wide = WideNative;
#else
using Wide = WideHalves;
#endif

// The zero bits above the highest one (128 for zero).
template <typename W>
constexpr int LeadingZeros(W m) {
  if (m.High() != 0) return std::countl_zero(m.High());
  return 64 + std::countl_zero(m.Low());
}

}  // namespace indemnity
