// SPDX-License-Identifier: MIT
// The fault bookkeeping over the software arithmetic: the same in every build and on every
// processor.
#include "numeric/numeric_faults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "bits.h"
#include "errors/run_time_error.h"

namespace indemnity {
namespace {

const Extended kTenToThe39 = Extended::FromBits(0x4080, 0xBC143FA4E250EB31u);

class NumericTest : public ::testing::Test {
 protected:
  // The error that EndOfStatement raises, 0 when it raises none.
  int Raised(int location = 77) {
    try {
      n.EndOfStatement(location);
    } catch (const RunTimeErrorRaised& e) {
      EXPECT_EQ(e.location, location);
      return e.error;
    }
    return 0;
  }
  NumericFaults n;
};

TEST_F(NumericTest, DivisionByZeroIsHeldUntilTheEndOfItsStatement) {
  volatile float zero = 0, one = 1;
  const Single result = n.Store(n.Divide(one, zero));  // the statement goes on to its store
  EXPECT_EQ(result, INFINITY);
  EXPECT_EQ(n.Pending(), kDivisionByZeroError);
  EXPECT_EQ(Raised(), kDivisionByZeroError);
  EXPECT_EQ(n.Pending(), 0);
  EXPECT_EQ(Raised(), 0);
}

TEST_F(NumericTest, ZeroDividedByZeroIsDivisionByZeroToo) {
  volatile float zero = 0;
  n.Store(n.Divide(zero, zero));
  EXPECT_EQ(Raised(), kDivisionByZeroError);
}

TEST_F(NumericTest, StoringTooLargeAValueIsOverflow) {
  const Extended limit = Extended::FromBits(0x407E, 0xFFFFFF8000000000u);  // 2^128 - 2^103
  n.Store(limit);
  EXPECT_EQ(Raised(), kOverflowError);
  n.Store(limit.Negated());
  EXPECT_EQ(Raised(), kOverflowError);
  const Single largest = n.Store(
      Extended::FromBits(0x407E, 0xFFFFFF7FFFFFFFFFu));  // rounds down to the largest single
  EXPECT_EQ(largest, FLT_MAX);
  EXPECT_EQ(Raised(), 0);
  n.Store(kTenToThe39);
  EXPECT_EQ(Raised(), kOverflowError);
}

TEST_F(NumericTest, OverflowOfTheExtendedFormatItself) {
  const Extended big = Extended::FromBits(0x73E6, 0xD1BA8323FE558C61u);  // 10^4000
  n.Multiply(big, big);
  EXPECT_EQ(Raised(), kOverflowError);
}

TEST_F(NumericTest, TheFirstFaultOfAStatementWins) {
  volatile float zero = 0, one = 1;
  n.Store(n.Add(n.Divide(one, zero), kTenToThe39));
  n.Store(kTenToThe39);
  EXPECT_EQ(Raised(), kDivisionByZeroError);
  n.Store(kTenToThe39);
  n.Divide(one, zero);
  EXPECT_EQ(Raised(), kOverflowError);
}

TEST_F(NumericTest, UnderflowAndInexactResultsAreSilent) {
  EXPECT_EQ(n.Store(n.Divide(1e-30f, 1e30f)), 0.0f);
  EXPECT_EQ(n.Store(1e-40), 1e-40f);  // a subnormal single
  EXPECT_EQ(n.Store(n.Divide(1, 3)), 1.0f / 3.0f);
  EXPECT_EQ(Raised(), 0);
}

TEST_F(NumericTest, ExpressionsKeepA64BitSignificandUntilTheStore) {
  const Extended tiny = 0x1p-63;
  const Extended one = 1;
  EXPECT_EQ(n.Subtract(n.Add(one, tiny), one), tiny);
  // 1 + 2^-24 + 2^-60 rounds up to single only when the small part survives the addition.
  const Single sum = n.Store(n.Add(n.Add(one, 0x1p-24), 0x1p-60));
  EXPECT_EQ(sum, 1.0f + 0x1p-23f);
  // A tie rounds to even.
  EXPECT_EQ(n.Store(n.Add(one, 0x1p-24)), 1.0f);
}

TEST_F(NumericTest, TheTenthIsTheDoubleConstantAndTheProductStaysUnrounded) {
  const float premium = 7437.85888671875f;
  const Extended amount = n.Multiply(0.1, premium);
  EXPECT_EQ(testing::Bits(n.Store(n.Add(premium, amount)).Value()),
            testing::Bits(8181.64501953125f));
}

}  // namespace
}  // namespace indemnity
