// SPDX-License-Identifier: MIT
#include "numeric/parse_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "bits.h"

namespace indemnity {
namespace {

// Parses short texts from a given index and checks the value, good flag and end index.
TEST(ParseNumber, WorkedExampleRoundsOnceTo64BitsThenToSingle) {
  const ParsedNumber parsed = ParseNumber("52.3", 0);
  ASSERT_TRUE(parsed.good);
  EXPECT_EQ(parsed.end, 4u);
  // The exponent 0x4004 is 16383 + 5, as 52.3 lies between 32 and 64.
  EXPECT_TRUE(parsed.value.SameBits(Extended::FromBits(0x4004, 0xD133333333333333u)));
  EXPECT_EQ(testing::BitCast<std::uint32_t>(ToSingle(parsed.value).value), 0x42513333u);
}

TEST(ParseNumber, ReportsGoodOrBadAndWhereTheNumberEnds) {
  EXPECT_EQ(ParseNumber("12abc", 0).end, 2u);
  EXPECT_TRUE(ParseNumber("12abc", 0).good);
  EXPECT_EQ(ParseNumber("x-3e2,", 1).value, -300);
  // The end counts from the start of the text, not from index 1.
  EXPECT_EQ(ParseNumber("x-3e2,", 1).end, 5u);
  EXPECT_FALSE(ParseNumber("abc", 0).good);
  // An exponent letter without digits fails the whole number, unlike the letters after 12.
  EXPECT_FALSE(ParseNumber("1e", 0).good);
  const ParsedNumber bad = ParseNumber("-", 0);
  EXPECT_FALSE(bad.good);
  // A lone minus leaves no sign on the failed value.
  EXPECT_FALSE(bad.value.SignBit());
  // Powers above 10^18 are computed, correctly rounded to 64 bits.
  EXPECT_TRUE(
      ParseNumber("1E300", 0).value.SameBits(Extended::FromBits(0x43E3, 0xBF21E44003ACDD2Du)));
  EXPECT_TRUE(ParseNumber("1E18", 0).value.SameBits(Extended(std::uint64_t{1000000000000000000})));
}

}  // namespace
}  // namespace indemnity
