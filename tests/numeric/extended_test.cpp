// SPDX-License-Identifier: MIT
// The software arithmetic on exact cases that hold on every processor.
#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "bits.h"

namespace indemnity {
namespace {

// Runs the software extended-precision numbers through worked cases and compares results bit for
// bit, mostly from tables whose rows carry their own expected answers. Operands are ordinary
// literals where these are exact enough, and raw sign, exponent and significand where a case hangs
// on the last bit. Arithmetic, stores to single and scaling return a value together with a fault
// byte, so a row can demand both. The tests share constants and small helpers but no mutable
// state, so they run in any order.
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kInvalid = Faults::kInvalid;
constexpr std::uint8_t kByZero = Faults::kDivisionByZero;
constexpr std::uint8_t kOverflow = Faults::kOverflow;

// The significand's top bit is the explicit integer bit: Bits(kBias, 1ull << 63) is 1, and each
// step of the exponent doubles it. Exponent field 0 has the same scale as field 1, so halving
// Bits(1, 1ull << 63) gives Bits(0, 1ull << 62).
Extended Bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::FromBits(sign_exponent, significand);
}
// Comparing bits tells -0 from +0, which float equality would not.
std::uint32_t SingleBits(float f) { return testing::BitCast<std::uint32_t>(f); }

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

struct BinaryCase {
  const char* name;
  Op op;
  Extended a, b;
  Extended result;
  std::uint8_t faults;
};

TEST(Extended, OperationsRoundOnceToNearestEven) {
  const Extended one = 1, two = 2;
  const Extended ulp = Bits(Extended::kBias - 63, 1ull << 63);  // 2^-63, a unit of one
  // Added to one, this lies exactly midway between two neighbouring values, so the last bit of the
  // other operand decides the direction.
  const Extended half_ulp = Bits(Extended::kBias - 64, 1ull << 63);
  const Extended one_and_ulp = Bits(Extended::kBias, (1ull << 63) | 1);
  const Extended largest = Extended::Largest();
  const Extended infinity = Extended::Infinity();
  // The exact pattern expected of an invalid operation: sign set, quiet bit set, rest of the
  // payload clear.
  const Extended nan = Bits(0xFFFF, 0xC000000000000000u);
  // Quotients can be checked by hand: 52.3 is 1.634375 x 2^5, hence exponent 0x3FFF + 5 = 0x4004.
  // In "overflow by rounding" the addend is half a unit of the largest value, whose significand is
  // all ones and so odd; the tie goes up and carries out of the range.
  const BinaryCase cases[] = {
      {"exact", Op::kAdd, 2, 3, 5, kNone},
      {"a tie rounds down to even", Op::kAdd, one, half_ulp, one, kNone},
      {"a tie rounds up to even", Op::kAdd, one_and_ulp, half_ulp,
       Bits(Extended::kBias, (1ull << 63) | 2), kNone},
      {"just above a tie rounds up", Op::kAdd, one, Bits(Extended::kBias - 64, (1ull << 63) | 1),
       one_and_ulp, kNone},
      {"a carry renormalises", Op::kAdd, Bits(Extended::kBias, ~0ull), ulp, two, kNone},
      {"cancellation gives positive zero", Op::kSubtract, 7, 7, 0, kNone},
      {"a huge gap leaves the larger", Op::kAdd, 1e300, 1e-300, 1e300, kNone},
      {"a tiny subtrahend leaves one", Op::kSubtract, one, Bits(1, 1ull << 63), one, kNone},
      {"just below a tie after a borrow", Op::kSubtract, two,
       Bits(Extended::kBias - 64, (1ull << 63) | 1), Bits(Extended::kBias, ~0ull), kNone},
      {"523 / 10", Op::kDivide, 523, 10, Bits(0x4004, 0xD133333333333333u), kNone},
      {"one third", Op::kDivide, 1, 3, Bits(0x3FFD, 0xAAAAAAAAAAAAAAABu), kNone},
      {"x / 0", Op::kDivide, 1, 0, infinity, kByZero},
      {"-x / 0", Op::kDivide, -1, 0, infinity.Negated(), kByZero},
      {"0 / 0", Op::kDivide, 0, 0, nan, kInvalid},
      {"infinity - infinity", Op::kSubtract, infinity, infinity, nan, kInvalid},
      {"0 x infinity", Op::kMultiply, 0, infinity, nan, kInvalid},
      {"overflow", Op::kMultiply, largest, two, infinity, kOverflow},
      {"overflow by rounding", Op::kAdd, largest, Bits(0x7FFE - 64, 1ull << 63), infinity,
       kOverflow},
      {"underflow is silent", Op::kMultiply, Bits(1, 1ull << 63), 0.5, Bits(0, 1ull << 62), kNone},
      {"underflow to zero", Op::kDivide, Bits(0, 1), 4, 0, kNone},
      {"negative zero product", Op::kMultiply, -0.0, 5, -0.0, kNone},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rounded r;
    switch (c.op) {
      case Op::kAdd:
        r = Add(c.a, c.b);
        break;
      case Op::kSubtract:
        r = Subtract(c.a, c.b);
        break;
      case Op::kMultiply:
        r = Multiply(c.a, c.b);
        break;
      case Op::kDivide:
        r = Divide(c.a, c.b);
        break;
    }
    // Numeric equality would fail on the not-a-number rows and would accept a zero of the wrong
    // sign.
    EXPECT_TRUE(r.value.SameBits(c.result))
        << std::hex << r.value.SignExponent() << ":" << r.value.Significand();
    // The whole byte is compared, so an extra fault fails the row as surely as a missing one.
    EXPECT_EQ(r.faults.bits, c.faults);
  }
}

TEST(Extended, TheTenthIsTheDoubleConstantAndItsProductStaysUnrounded) {
  // The double 0.1 is slightly above a tenth. An exact tenth would put the sum at
  // 8181.644775390625, midway between two singles, and the tie would go down to the even one; the
  // small excess, kept in the 64-bit significand, pushes it up instead.
  const Extended amount = Multiply(0.1, 7437.85888671875f).value;
  const RoundedSingle sum = ToSingle(Add(7437.85888671875f, amount).value);
  EXPECT_EQ(SingleBits(sum.value), SingleBits(8181.64501953125f));
  // The same excess works the other way here: an exact tenth would leave the tie 8825.58544921875,
  // which rounds up to even, but subtracting slightly more lands below it and rounds down.
  const RoundedSingle difference =
      ToSingle(Subtract(9806.2060546875f, Multiply(0.1, 9806.2060546875f).value).value);
  EXPECT_EQ(SingleBits(difference.value), SingleBits(8825.5849609375f));
}

struct SingleCase {
  const char* name;
  Extended value;
  std::uint32_t bits;
  std::uint8_t faults;
};

TEST(Extended, StoresRoundOnceToSingleWithItsDenormalsAndOverflow) {
  // Midway between the largest single, 2^128 - 2^104, and 2^128. The largest single has an odd
  // significand, so the tie goes up and overflows, while one bit less in the extended significand
  // still rounds down to it.
  const Extended limit = Bits(Extended::kBias + 127, 0xFFFFFF8000000000u);  // 2^128 - 2^103
  // A single keeps the top 24 bits of a normal significand, so half a unit is 0x8000000000 in the
  // low 40. Below 2^-126 the unit stays at 2^-149: 1.5 x 2^-140 is 768 units, hence 0x00000300.
  const SingleCase cases[] = {
      {"52.3", Divide(523, 10).value, 0x42513333u, kNone},
      {"a tie to even", Bits(Extended::kBias, 0x8000008000000000u), 0x3F800000u, kNone},
      {"above a tie", Bits(Extended::kBias, 0x8000008000000001u), 0x3F800001u, kNone},
      {"the largest single", Bits(Extended::kBias + 127, 0xFFFFFF7FFFFFFFFFu), 0x7F7FFFFFu, kNone},
      {"2^128 - 2^103 overflows", limit, 0x7F800000u, kOverflow},
      {"negative too", limit.Negated(), 0xFF800000u, kOverflow},
      {"a denormal single", Bits(Extended::kBias - 140, 0xC000000000000000u), 0x00000300u, kNone},
      {"the smallest denormal", Bits(Extended::kBias - 149, 1ull << 63), 0x00000001u, kNone},
      {"half of it ties to zero", Bits(Extended::kBias - 150, 1ull << 63), 0x00000000u, kNone},
      {"rounding up into the normals", Bits(Extended::kBias - 127, ~0ull), 0x00800000u, kNone},
      {"negative zero", -0.0, 0x80000000u, kNone},
      {"infinity is no fault", Extended::Infinity(), 0x7F800000u, kNone},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RoundedSingle r = ToSingle(c.value);
    EXPECT_EQ(SingleBits(r.value), c.bits);
    EXPECT_EQ(r.faults.bits, c.faults);
  }
}

TEST(Extended, ConvertsIntegersSinglesAndDoublesExactly) {
  // 2^63 - 1 has 63 significant bits, so normalising shifts it left by one and leaves the lowest
  // bit clear.
  EXPECT_TRUE(Extended(std::int64_t{0x7FFFFFFFFFFFFFFF}).SameBits(Bits(0x403D, ~0ull >> 1 << 1)));
  // The magnitude 2^63 has no positive std::int64_t, so a conversion that negated the signed value
  // would overflow.
  EXPECT_TRUE(Extended(std::int64_t{-1} << 63).SameBits(Bits(0xC03E, 1ull << 63)));
  // Widening appends zero bits and must not recover the decimal 0.1, which is why the single and
  // the double give different significands.
  EXPECT_TRUE(Extended(0.1f).SameBits(Bits(0x3FFB, 0xCCCCCD0000000000u)));
  EXPECT_TRUE(Extended(0.1).SameBits(Bits(0x3FFB, 0xCCCCCCCCCCCCD000u)));
  // Denormals of the narrower formats lie well inside the extended range, so they come out
  // normalised with the integer bit set.
  EXPECT_TRUE(
      Extended(testing::BitCast<float>(1u)).SameBits(Bits(Extended::kBias - 149, 1ull << 63)));
  EXPECT_TRUE(
      Extended(testing::BitCast<double>(1ull)).SameBits(Bits(Extended::kBias - 1074, 1ull << 63)));
  EXPECT_TRUE(Extended(-0.0f).SameBits(Bits(0x8000, 0)));
}

TEST(Extended, ComparesLikeNumbers) {
  const Extended nan = Divide(0, 0).value;
  EXPECT_TRUE(Extended(1) < Extended(2));
  EXPECT_TRUE(Extended(-2) < Extended(-1));
  EXPECT_TRUE(Extended(0.0) == Extended(-0.0));
  EXPECT_TRUE(Bits(0, 1) > Extended(0));
  EXPECT_TRUE(Extended(-1) < Bits(0, 1));
  // Not-a-number is unordered, even against itself, so each of these comparisons must be false.
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < Extended(1) || nan > Extended(1) || nan <= Extended(1));
}

struct WholeCase {
  double value, floor, nearest;
};

TEST(Extended, FloorAndRoundingToIntegers) {
  // Ties go to the even integer: 2.5 to 2, but 3.5 to 4. The sign outlives rounding to zero, so
  // -0.25 gives -0.0. 1e19 exceeds the signed 64-bit range, and the last value is 2^52 - 0.5,
  // whose tie goes up to 2^52.
  const WholeCase cases[] = {
      {2.5, 2, 2},        {3.5, 3, 4},  {-2.5, -3, -2},
      {0.5, 0, 0},        {0.75, 0, 1}, {-0.25, -1, -0.0},
      {1e19, 1e19, 1e19}, {-7, -7, -7}, {4503599627370495.5, 4503599627370495, 4503599627370496},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(Floor(c.value).SameBits(Extended(c.floor)));
    EXPECT_TRUE(RoundToInteger(c.value).SameBits(Extended(c.nearest)));
  }
  EXPECT_TRUE(Floor(-0.0).SameBits(Extended(-0.0)));
  EXPECT_EQ(TruncateToUnsigned(Extended(12345.75)), 12345u);
  // Above 2^63 but below 2^64, so a conversion by way of a signed integer would fail here.
  EXPECT_EQ(TruncateToUnsigned(Extended(1e19)), 10000000000000000000u);
}

TEST(Extended, ScalesByPowersOfTwo) {
  EXPECT_TRUE(ScaleByPowerOfTwo(3, 4).value.SameBits(Extended(48)));
  // The smallest denormal is 2^-16445, and 3 x 2^-16446 is one and a half of it.
  EXPECT_TRUE(ScaleByPowerOfTwo(3, -16446).value.SameBits(Bits(0, 2)));  // 1.5 units: even
  // The largest finite exponent is 16383, so this is the first power of two out of range.
  const Rounded big = ScaleByPowerOfTwo(1, 16384);
  EXPECT_TRUE(big.value.IsInfinite());
  EXPECT_EQ(big.faults.bits, kOverflow);
  // 10 is 1.25 x 2^3: the exponent comes back without its bias, and the fraction lies from 1 up to
  // 2.
  EXPECT_EQ(Extended(10).Exponent(), 3);
  EXPECT_TRUE(Extended(10).Fraction().SameBits(Extended(1.25)));
}

}  // namespace
}  // namespace indemnity
