// SPDX-License-Identifier: MIT
// Powers of ten: exact up to 10^27, correctly rounded to 64 bits everywhere else.
#include "numeric/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/format_free.h"

namespace indemnity {
namespace {

// States 10^n as g x 2^h with g in [1, 2). For n = 1 the significand 0xA000000000000000 is g =
// 1.25, and 1.25 x 2^3 = 10.
struct PowerCase {
  int n;
  std::uint64_t significand;  // g x 2^63
  int h;
};

// Worked out with exact rational arithmetic.
TEST(PowerOfTen, ScalesAreExactOrCorrectlyRounded) {
  // 5^27 still fits in 64 bits and 5^28 does not, so 28 is the first positive power that needs
  // rounding. The rows for 4950 and -4966 have an h outside the exponent range of Extended, which
  // is why h is kept as a separate integer.
  const PowerCase cases[] = {
      {0, 0x8000000000000000u, 0},          {1, 0xa000000000000000u, 3},
      {18, 0xde0b6b3a76400000u, 59},        {19, 0x8ac7230489e80000u, 63},
      {23, 0xa968163f0a57b400u, 76},        {27, 0xcecb8f27f4200f3au, 89},
      {28, 0x813f3978f8940984u, 93},        {300, 0xbf21e44003acdd2du, 996},
      {306, 0xb6472e511c81471eu, 1016},     {4932, 0xd72cb2a95c7ef6cdu, 16383},
      {4950, 0xbaa25bfb5daebd09u, 16443},   {-1, 0xcccccccccccccccdu, -4},
      {-2, 0xa3d70a3d70a3d70au, -7},        {-5, 0xa7c5ac471b478423u, -17},
      {-27, 0x9e74d1b791e07e48u, -90},      {-306, 0xb3c4f1ba87bc8697u, -1017},
      {-4951, 0x8c756d9690026f14u, -16447}, {-4966, 0x9e2477054349c65au, -16497},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.n);
    const BinaryScale scale = TenToTheScale(c.n);
    EXPECT_TRUE(scale.g.SameBits(Extended::FromBits(Extended::kBias, c.significand)))
        << std::hex << scale.g.Significand();
    EXPECT_EQ(scale.h, c.h);
  }
}

TEST(PowerOfTen, TableAndValues) {
  std::uint64_t power = 1;
  // The last step leaves 10^19 in power, which is still below 2^64, so the unsigned product never
  // wraps.
  for (int n = 0; n <= 18; ++n, power *= 10) {
    EXPECT_TRUE(PowerOfTenTable[static_cast<std::size_t>(n)].SameBits(Extended(power)));
    EXPECT_TRUE(TenToThe(n).SameBits(Extended(power)));
  }
  // The exponent field is the bias plus h of the table above: 0x3FFF + 996 = 0x43E3, and for 10^-1
  // it is 0x3FFF - 4 = 0x3FFB.
  EXPECT_TRUE(TenToThe(300).SameBits(Extended::FromBits(0x43E3, 0xBF21E44003ACDD2Du)));
  EXPECT_TRUE(TenToThe(-1).SameBits(Extended::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDu)));
  // The largest finite value is near 1.19 x 10^4932 and the smallest subnormal near 10^-4951, so
  // these two powers must saturate.
  EXPECT_TRUE(TenToThe(5000).IsInfinite());
  EXPECT_TRUE(TenToThe(-5000).IsZero());
}

// 2^-24 x 10^23 is exactly 5960464477539062.5: with the exact power the tie goes to even.
TEST(PowerOfTen, ExactPowersDecideTheSixteenthDigit) {
  EXPECT_EQ(FormatFree(0x1p-24f).value(), " 5.960464477539062E-008 ");
  EXPECT_EQ(FormatFree(0x1p-23f).value(), " 1.192092895507812E-007 ");
}

}  // namespace
}  // namespace indemnity
