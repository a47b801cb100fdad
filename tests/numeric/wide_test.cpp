// SPDX-License-Identifier: MIT
// The 128-bit arithmetic of the number type: both forms on known values and on each other's
// identities; where the compiler has a 128-bit integer, the halves against it.
#include "numeric/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace indemnity {
namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

template <typename W>
class WideForms : public ::testing::Test {};
#ifdef __SIZEOF_INT128__
using Forms = ::testing::Types<WideHalves, WideNative>;
#else
using Forms = ::testing::Types<WideHalves>;
#endif
TYPED_TEST_SUITE(WideForms, Forms);

struct Halves {
  std::uint64_t high, low;
};
template <typename W>
void ExpectHalves(W x, Halves expected) {
  EXPECT_EQ(x.High(), expected.high) << std::hex << x.High() << " " << x.Low();
  EXPECT_EQ(x.Low(), expected.low) << std::hex << x.High() << " " << x.Low();
}

// Worked out by hand: every carry and borrow between the halves, and the shifts at 0, 63, 64
// and 127 bits.
TYPED_TEST(WideForms, KnownValues) {
  using W = TypeParam;
  ExpectHalves(W::Product(kMax, kMax), {kMax - 1, 1});
  ExpectHalves(W::Product(kTop, kTop), {kTop >> 1, 0});
  ExpectHalves(W::Product(0xFFFFFFFFu, 0xFFFFFFFFu), {0, 0xFFFFFFFE00000001u});
  ExpectHalves(W::Product(0x100000001u, 0xFFFFFFFF00000001u), {0x100000000u, 1});
  ExpectHalves(W::Product(kMax, 0), {0, 0});
  ExpectHalves(W{kMax} + W{1}, {1, 0});
  ExpectHalves(W{1, 0} - W{1}, {0, kMax});
  ExpectHalves(W{0} - W{1}, {kMax, kMax});
  ExpectHalves(W{kMax, kMax} + W{1}, {0, 0});
  const W x{0x0123456789ABCDEFu, 0xFEDCBA9876543210u};
  ExpectHalves(x << 0, {0x0123456789ABCDEFu, 0xFEDCBA9876543210u});
  ExpectHalves(x << 4, {0x123456789ABCDEFFu, 0xEDCBA98765432100u});
  ExpectHalves(x << 63, {0xFF6E5D4C3B2A1908u, 0});
  ExpectHalves(x << 64, {0xFEDCBA9876543210u, 0});
  ExpectHalves(x << 127, {0, 0});
  ExpectHalves(W{1} << 127, {kTop, 0});
  ExpectHalves(x >> 4, {0x00123456789ABCDEu, 0xFFEDCBA987654321u});
  ExpectHalves(x >> 64, {0, 0x0123456789ABCDEFu});
  ExpectHalves(x >> 120, {0, 0x01});
  ExpectHalves(W{kTop, 0} >> 127, {0, 1});
  ExpectHalves(x & W{kMax, 0xFF}, {0x0123456789ABCDEFu, 0x10});
  ExpectHalves(x | W{kTop, 1}, {0x8123456789ABCDEFu, 0xFEDCBA9876543211u});
  EXPECT_EQ(LeadingZeros(W{0}), 128);
  EXPECT_EQ(LeadingZeros(W{1}), 127);
  EXPECT_EQ(LeadingZeros(W{1, 0}), 63);
  EXPECT_EQ(LeadingZeros(x), 7);
  EXPECT_TRUE(x == x);
  EXPECT_FALSE((x == W{x.High(), x.Low() ^ 1}));
  EXPECT_FALSE((x == W{x.High() ^ kTop, x.Low()}));
}

TYPED_TEST(WideForms, DividesBySignificands) {
  using W = TypeParam;
  const QuotientAndRemainder largest =
      W{kMax - 1, kMax}.DividedBy(kMax);  // (2^64 - 1)^2 + (2^64 - 2)
  EXPECT_EQ(largest.quotient, kMax);
  EXPECT_EQ(largest.remainder, kMax - 1);
  const QuotientAndRemainder third = W{kTop, 0}.DividedBy(0xC000000000000000u);  // 2/3 x 2^64
  EXPECT_EQ(third.quotient, 0xAAAAAAAAAAAAAAAAu);
  EXPECT_EQ(third.remainder, 0x8000000000000000u);
  // Divisors whose top 32 bits make the first estimate of a digit too large.
  const QuotientAndRemainder high = W{0x80000000FFFFFFFFu, 0}.DividedBy(0x80000001FFFFFFFFu);
  EXPECT_EQ(high.quotient, 0xFFFFFFFE00000007u);
  EXPECT_EQ(high.remainder, 0x7FFFFFF000000007u);
}

// Operands with runs of ones and zeros, where the carries between the halves and between the
// 32-bit digits of the division happen.
std::vector<std::uint64_t> EdgeWords() {
  // clang-format off
  std::vector<std::uint64_t> words = {0, 1, 2, 0xFFFFFFFFu, 0x100000000u, kTop, kTop + 1, kMax,
                                      kMax - 1, 0x8000000080000000u, 0xFFFFFFFF00000000u,
                                      0x7FFFFFFFFFFFFFFFu, 0x80000000FFFFFFFFu};
  // clang-format on
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 200; ++i) {
    const std::uint64_t r = random();
    const int shift = static_cast<int>(random() % 64);
    words.push_back(r);
    words.push_back(r >> shift);
    words.push_back(r | (kMax << shift));
  }
  return words;
}

// The halves' operations undo each other: a product divided by one factor gives the other, a
// quotient times the divisor plus the remainder gives the dividend, a shift left and right
// gives the value back. These hold whether or not a native form exists to check against.
TEST(WideFromHalves, OperationsUndoEachOther) {
  const std::vector<std::uint64_t> words = EdgeWords();
  for (const std::uint64_t a : words)
    for (const std::uint64_t b : words) {
      const std::uint64_t divisor = b | kTop;
      const WideHalves product = WideHalves::Product(a, divisor);
      ASSERT_EQ(product.DividedBy(divisor), (QuotientAndRemainder{a, 0})) << a << " " << b;
      const WideHalves dividend{a % divisor, b};
      const QuotientAndRemainder q = dividend.DividedBy(divisor);
      ASSERT_LT(q.remainder, divisor);
      ASSERT_EQ(WideHalves::Product(q.quotient, divisor) + WideHalves{q.remainder}, dividend)
          << a << " " << b;
      const int shift = static_cast<int>(b % 128);
      const WideHalves x{a, b};
      ASSERT_EQ((x << shift) >> shift, x & (WideHalves{kMax, kMax} >> shift));
      ASSERT_EQ((x - WideHalves{a, a} + WideHalves{a, a}), x);
    }
}

#ifdef __SIZEOF_INT128__
bool Same(WideHalves h, WideNative n) { return h.High() == n.High() && h.Low() == n.Low(); }

TEST(WideFromHalves, AgreeWithTheNativeForm) {
  const std::vector<std::uint64_t> words = EdgeWords();
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = 0; j < words.size(); ++j) {
      const std::uint64_t a = words[i], b = words[j], c = words[(i * 7 + j) % words.size()];
      const WideHalves h{a, b}, g{c, a};
      const WideNative n{a, b}, m{c, a};
      const int shift = static_cast<int>((a ^ c) % 128);
      ASSERT_TRUE(Same(WideHalves::Product(a, b), WideNative::Product(a, b))) << a << " " << b;
      ASSERT_TRUE(Same(h << shift, n << shift)) << a << " " << b << " " << shift;
      ASSERT_TRUE(Same(h >> shift, n >> shift)) << a << " " << b << " " << shift;
      ASSERT_TRUE(Same(h + g, n + m));
      ASSERT_TRUE(Same(h - g, n - m));
      ASSERT_TRUE(Same(h & g, n & m));
      ASSERT_TRUE(Same(h | g, n | m));
      ASSERT_EQ(h == g, n == m);
      ASSERT_EQ(LeadingZeros(h >> shift), LeadingZeros(n >> shift));
      const std::uint64_t divisor = c | kTop;
      const WideHalves dividend{a % divisor, b};
      ASSERT_EQ(dividend.DividedBy(divisor), (WideNative{a % divisor, b}.DividedBy(divisor)))
          << a << " " << b << " " << divisor;
    }
}
#endif

}  // namespace
}  // namespace indemnity
