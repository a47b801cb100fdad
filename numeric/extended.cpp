// SPDX-License-Identifier: MIT
#include "numeric/extended.h"

#include <utility>

#include "numeric/bit_cast.h"
#include "numeric/round_bits.h"
#include "numeric/wide.h"

namespace indemnity {
namespace {

// Computes with 80-bit x87 extended numbers by integer operations on their sign, exponent and
// significand. The arithmetic operations first settle not-a-numbers, infinities and zeros, then
// unpack the finite operands, work in up to 128 bits and let Pack round once to the format. Faults
// are returned beside the value and not kept here. Unpack needs a non-zero value, so the special
// cases must stay ahead of it.
constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;
constexpr int kMinExponent = 1 - Extended::kBias;  // of the smallest normal value
constexpr int kMaxExponent = Extended::kBias;      // of the largest finite value

// The quiet not-a-number that an invalid operation gives.
constexpr Extended kDefaultNaN = Extended::FromBits(0xFFFF, 0xC000000000000000u);

// A finite non-zero value as sign x significand x 2^(exponent - 63), bit 63 set.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(Extended x) {
  Unpacked u{x.SignBit(), x.BiasedExponent() - Extended::kBias, x.Significand()};
  if (x.BiasedExponent() == 0) {  // a denormal: normalise it
    // Significand 1 is shifted by 63 to become 2^63, and the exponent drops by the same 63. A zero
    // significand would ask for a shift by 64, which is undefined.
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent = kMinExponent - shift;
  }
  return u;
}

// Rounds m x 2^exponent to 64 bits and encodes it. A set sticky says that non-zero bits were lost
// below m, so rounding can tell an exact half from a little more. Overflow gives infinity and the
// only fault raised here; a result that rounds away to nothing is a zero that keeps its sign.
Rounded Pack(bool negative, Wide m, int exponent, bool sticky) {
  const RoundedBits r = RoundBits(m, exponent, sticky, 64, kMinExponent, kMaxExponent);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (r.overflow) return {Extended::Infinity(negative), Faults{Faults::kOverflow}};
  if (r.significand == 0) return {Extended::FromBits(sign, 0), {}};
  // With bit 63 clear the result lies below the normal range and is stored as it stands, under
  // exponent field 0.
  if ((r.significand & kIntegerBit) == 0) return {Extended::FromBits(sign, r.significand), {}};
  // RoundBits counts the exponent from bit 0, the format from bit 63: 1.0 is 2^63 x 2^-63, so its
  // field is kBias.
  const int biased = r.exponent + 63 + Extended::kBias;
  return {Extended::FromBits(static_cast<std::uint16_t>(sign | biased), r.significand), {}};
}

bool IsSignaling(Extended x) { return x.IsNaN() && (x.Significand() & kQuietBit) == 0; }
Extended Quieted(Extended x) {
  return Extended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// The x87's choice between not-a-number operands; a signaling one is an invalid operation.
Rounded PropagateNaN(Extended a, Extended b) {
  const Faults faults{IsSignaling(a) || IsSignaling(b) ? Faults::kInvalid : std::uint8_t{0}};
  if (!b.IsNaN()) return {Quieted(a), faults};
  if (!a.IsNaN()) return {Quieted(b), faults};
  // Of one signaling and one quiet operand the quiet one wins. Within the same kind the larger
  // significand wins, then the positive sign.
  if (IsSignaling(a) != IsSignaling(b)) return {IsSignaling(a) ? b : a, faults};
  const std::uint64_t sa = a.Significand() | kQuietBit, sb = b.Significand() | kQuietBit;
  if (sa != sb) return {Quieted(sa > sb ? a : b), faults};
  return {Quieted(a.SignBit() ? b : a), faults};
}

constexpr Rounded Invalid() { return {kDefaultNaN, Faults{Faults::kInvalid}}; }

// Adds a and b, or a and -b when negate_b is set. The changed sign is kept apart in sign_b, so a
// not-a-number b passes through with its own sign.
Rounded AddSigned(Extended a, Extended b, bool negate_b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool sign_b = b.SignBit() != negate_b;
  if (a.IsInfinite() || b.IsInfinite()) {
    if (a.IsInfinite() && b.IsInfinite() && a.SignBit() != sign_b) return Invalid();
    return {a.IsInfinite() ? a : Extended::Infinity(sign_b), {}};
  }
  if (b.IsZero()) {
    if (a.IsZero()) return {Extended::FromBits(a.SignBit() && sign_b ? 0x8000 : 0, 0), {}};
    return {a, {}};
  }
  if (a.IsZero()) return {sign_b ? b.Abs().Negated() : b.Abs(), {}};

  Unpacked x = Unpack(a), y = Unpack(b);
  y.negative = sign_b;
  // The larger magnitude goes first, so big - small cannot go below zero and its sign is the sign
  // of the result.
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
    std::swap(x, y);
  // The larger at bits 126..63, the smaller shifted below it; what falls off is sticky.
  const Wide big = Wide{x.significand} << 63;
  const int gap = x.exponent - y.exponent;
  Wide small = 0;
  bool sticky = false;
  // Up to a gap of 63 the spare bits below hold the whole shifted significand and nothing is lost.
  // At a gap of 65, shift is 2 and the two lowest bits go into sticky.
  if (gap <= 63) {
    small = (Wide{y.significand} << 63) >> gap;
  } else {
    const int shift = gap - 63;
    if (shift < 64) {
      small = Wide{y.significand >> shift};
      sticky = (y.significand & ((std::uint64_t{1} << shift) - 1)) != 0;
    } else {
      sticky = true;
    }
  }
  const int exponent = x.exponent - 126;  // of bit 0
  if (x.negative == y.negative) return Pack(x.negative, big + small, exponent, sticky);
  // A sticky remainder lies below bit 0: borrow one unit so the bits say "just below".
  Wide difference = big - small;
  if (sticky) {
    // For 1 - 2^-200 the difference is 2^126; doubled less one it is 2^127 - 1 at half the weight,
    // just under 1 and not on it.
    difference = (difference << 1) - Wide{1};
    return Pack(x.negative, difference, exponent - 1, true);
  }
  if (difference == Wide{0}) return {Extended(), {}};  // exact cancellation: positive zero
  return Pack(x.negative, difference, exponent, false);
}

// A binary interchange value (single or double) exactly: its bits, with `fraction_bits` below
// an exponent of `exponent_bits` and the sign. The x87 loads a signaling not-a-number quiet.
Extended FromInterchange(std::uint64_t bits, int fraction_bits, int exponent_bits) {
  const std::uint16_t sign = ((bits >> (fraction_bits + exponent_bits)) & 1) ? 0x8000 : 0;
  const int max_biased = (1 << exponent_bits) - 1;
  const int bias = max_biased >> 1;
  const int biased = static_cast<int>((bits >> fraction_bits) & static_cast<unsigned>(max_biased));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  // The fraction is moved to end just below bit 63: for the single 1.5, 0x400000 goes up 40 places
  // to 0x4000000000000000. The integer bit, which the short formats leave out, is added later.
  const std::uint64_t aligned = fraction << (63 - fraction_bits);
  if (biased == max_biased) {
    return Extended::FromBits(sign | Extended::kMaxBiased,
                              kIntegerBit | aligned | (fraction != 0 ? kQuietBit : 0));
  }
  if (biased == 0) {
    if (fraction == 0) return Extended::FromBits(sign, 0);
    const Extended whole(fraction);  // the denormal is fraction x 2^(1 - bias - fraction_bits)
    // In single, fraction 1 stands for 2^-149: whole is 1.0, and its exponent field drops by 127 -
    // 1 + 23 = 149.
    return Extended::FromBits(
        static_cast<std::uint16_t>(sign | (whole.BiasedExponent() - (bias - 1 + fraction_bits))),
        whole.Significand());
  }
  return Extended::FromBits(static_cast<std::uint16_t>(sign | (biased - bias + Extended::kBias)),
                            kIntegerBit | aligned);
}

}  // namespace

Extended::Extended(float value) : Extended(FromInterchange(BitCast<std::uint32_t>(value), 23, 8)) {}
Extended::Extended(double value)
    : Extended(FromInterchange(BitCast<std::uint64_t>(value), 52, 11)) {}

Extended Extended::Infinity(bool negative) {
  return FromBits(negative ? 0xFFFF : kMaxBiased, kIntegerBit);
}
Extended Extended::Largest() { return FromBits(kMaxBiased - 1, ~std::uint64_t{0}); }
Extended Extended::SmallestNormal() { return FromBits(1, kIntegerBit); }

bool Extended::IsNaN() const {
  return BiasedExponent() == kMaxBiased && (significand_ & ~kIntegerBit) != 0;
}
bool Extended::IsInfinite() const {
  return BiasedExponent() == kMaxBiased && (significand_ & ~kIntegerBit) == 0;
}

bool Extended::IsInteger() const {
  if (!IsFinite()) return false;
  if (IsZero()) return true;
  const Unpacked u = Unpack(*this);
  if (u.exponent >= 63) return true;
  if (u.exponent < 0) return false;
  // The shift drops the integer bits and leaves the fraction. 2.5 has exponent 1 and significand
  // 0xA000000000000000; shifted by 2 it leaves 0x8000000000000000, so it is not whole.
  return (u.significand << (u.exponent + 1)) == 0;
}

int Extended::Exponent() const { return Unpack(*this).exponent; }

// Keeps the sign and brings the magnitude into 1 up to but not including 2, so the value is
// Fraction x 2^Exponent: -6 gives -1.5 and 2. Like Exponent, it needs a finite non-zero value.
Extended Extended::Fraction() const {
  const Unpacked u = Unpack(*this);
  return FromBits(static_cast<std::uint16_t>((u.negative ? 0x8000 : 0) | kBias), u.significand);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
  if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
  if (a.SignBit() != b.SignBit())
    return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: the encodings order the magnitudes.
  const auto magnitude = [](Extended x) { return std::pair(x.BiasedExponent(), x.Significand()); };
  const auto ma = magnitude(a), mb = magnitude(b);
  if (ma == mb) return std::partial_ordering::equivalent;
  const bool a_larger = ma > mb;
  // Among negatives the larger magnitude is the lesser value: for -3 and -2 a_larger and the sign
  // bit are both true, which gives less.
  return a_larger != a.SignBit() ? std::partial_ordering::greater : std::partial_ordering::less;
}

Rounded Add(Extended a, Extended b) { return AddSigned(a, b, false); }
Rounded Subtract(Extended a, Extended b) { return AddSigned(a, b, true); }

Rounded Multiply(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsInfinite() || b.IsInfinite()) {
    if (a.IsZero() || b.IsZero()) return Invalid();
    return {Extended::Infinity(negative), {}};
  }
  if (a.IsZero() || b.IsZero()) return {Extended::FromBits(negative ? 0x8000 : 0, 0), {}};
  const Unpacked x = Unpack(a), y = Unpack(b);
  // The product of two 64-bit significands fits exactly in 128 bits, so nothing is sticky; each
  // carries a factor of 2^63, hence the 126.
  return Pack(negative, Wide::Product(x.significand, y.significand), x.exponent + y.exponent - 126,
              false);
}

Rounded Divide(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsInfinite()) {
    if (b.IsInfinite()) return Invalid();
    return {Extended::Infinity(negative), {}};
  }
  if (b.IsInfinite()) return {Extended::FromBits(negative ? 0x8000 : 0, 0), {}};
  // Infinity over zero has already left as infinity without a fault, so only a finite non-zero
  // value over zero counts as division by zero.
  if (b.IsZero()) {
    if (a.IsZero()) return Invalid();
    return {Extended::Infinity(negative), Faults{Faults::kDivisionByZero}};
  }
  if (a.IsZero()) return {Extended::FromBits(negative ? 0x8000 : 0, 0), {}};
  const Unpacked x = Unpack(a), y = Unpack(b);
  // The quotient of the significands x 2^64 has 65 bits when x's significand is not below y's:
  // its top bit, then 64 bits from what is left. Otherwise 64 bits, and 64 bits more.
  const bool above = x.significand >= y.significand;
  // Subtracting first keeps the high half below the divisor, so the quotient fits in 64 bits. For
  // 3 / 2 the significands are 3 x 2^62 and 2^63: the 2^62 left over gives 2^63, and Wide{1, 2^63}
  // x 2^-64 is 1.5.
  const QuotientAndRemainder first =
      Wide{above ? x.significand - y.significand : x.significand, 0}.DividedBy(y.significand);
  const int exponent = x.exponent - y.exponent - 64;
  if (above) return Pack(negative, Wide{1, first.quotient}, exponent, first.remainder != 0);
  // The first 64 quotient bits leave none to round by; dividing the remainder supplies 64 more,
  // and what is left after those is sticky.
  const QuotientAndRemainder rest = Wide{first.remainder, 0}.DividedBy(y.significand);
  return Pack(negative, Wide{first.quotient, rest.quotient}, exponent - 64, rest.remainder != 0);
}

Rounded ScaleByPowerOfTwo(Extended value, int n) {
  if (value.IsNaN())
    return {Quieted(value), Faults{IsSignaling(value) ? Faults::kInvalid : std::uint8_t{0}}};
  if (value.IsInfinite() || value.IsZero()) return {value, {}};
  const Unpacked u = Unpack(value);
  constexpr int kLimit = 1 << 16;  // beyond this every result is the same overflow or zero
  // n is clamped before the sum so that it cannot overflow int.
  const int scaled = u.exponent + (n > kLimit ? kLimit : n < -kLimit ? -kLimit : n);
  return Pack(u.negative, u.significand, scaled - 63, false);
}

RoundedSingle ToSingle(Extended value) {
  const std::uint32_t sign = value.SignBit() ? 0x80000000u : 0;
  if (value.IsNaN()) {
    const auto payload = static_cast<std::uint32_t>((value.Significand() >> 40) & 0x7FFFFF);
    const Faults faults{IsSignaling(value) ? Faults::kInvalid : std::uint8_t{0}};
    return {BitCast<float>(sign | 0x7FC00000u | payload), faults};
  }
  if (value.IsInfinite()) return {BitCast<float>(sign | 0x7F800000u), {}};
  if (value.IsZero()) return {BitCast<float>(sign), {}};
  const Unpacked u = Unpack(value);
  // Rounded straight from 64 bits to the single's precision, denormals included; an intermediate
  // format could round twice.
  const RoundedBits r = RoundBits(u.significand, u.exponent - 63, false, 24, -126, 127);
  if (r.overflow) return {BitCast<float>(sign | 0x7F800000u), Faults{Faults::kOverflow}};
  if (r.significand < (1u << 23))  // a denormal single, or zero
    return {BitCast<float>(sign | static_cast<std::uint32_t>(r.significand)), {}};
  const auto biased = static_cast<std::uint32_t>(r.exponent + 23 + 127);
  return {BitCast<float>(sign | (biased << 23) |
                         (static_cast<std::uint32_t>(r.significand) & 0x7FFFFF)),
          {}};
}

namespace {

// The whole number next to a finite value: toward minus infinity or to nearest, ties to even.
Extended ToWhole(Extended value, bool floor) {
  if (value.IsNaN()) return Quieted(value);
  if (value.IsInfinite() || value.IsZero()) return value;
  const Unpacked u = Unpack(value);
  if (u.exponent >= 63) return value;
  const std::uint16_t sign = u.negative ? 0x8000 : 0;
  std::uint64_t whole = 0;
  bool up = false;
  if (u.exponent < 0) {
    // Below 1 the whole part is 0. Floor takes -0.3 to -1; to nearest, 0.5 is a tie and stays at
    // the even 0, and 0.6 goes up.
    up = floor ? u.negative : (u.exponent == -1 && u.significand > kIntegerBit);
  } else {
    const int fraction_bits = 63 - u.exponent;
    whole = u.significand >> fraction_bits;
    // The part after the point now fills the word from the top, so one half is exactly
    // kIntegerBit: 2.5 ties and stays at the even 2, 3.5 ties and becomes 4.
    const std::uint64_t fraction = u.significand << (64 - fraction_bits);
    if (fraction == 0) return value;
    up = floor ? u.negative
               : (fraction > kIntegerBit || (fraction == kIntegerBit && (whole & 1) != 0));
  }
  if (up) ++whole;  // at most 2^63: exact
  const Extended magnitude(whole);
  return Extended::FromBits(magnitude.SignExponent() | sign, magnitude.Significand());
}

}  // namespace

Extended Floor(Extended value) { return ToWhole(value, true); }
Extended RoundToInteger(Extended value) { return ToWhole(value, false); }

// Drops the fraction and the sign: -2.5 gives 2. The value must be finite and below 2^64, as the
// shift count 63 - exponent must not be negative.
std::uint64_t TruncateToUnsigned(Extended value) {
  if (value.IsZero() || value.IsBelowNormalRange()) return 0;
  const Unpacked u = Unpack(value);
  if (u.exponent < 0) return 0;
  return u.significand >> (63 - u.exponent);
}

}  // namespace indemnity
