// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bits.h"
#include "calculator/calculator_rig.h"
#include "errors/run_time_error.h"
#include "numeric/format_picture.h"

namespace indemnity {
namespace {

using testing::CalculatorRig;
using testing::Padded;

using testing::Bits;
// Comparing bit patterns is stricter than comparing floats: 0 and -0 are equal as floats but
// differ here, and the edge case of -2 principals expects exactly -0.0f.
std::uint32_t Bits(Single f) { return Bits(f.Value()); }

// Fewer than two employees per principal brings the reduction, more than five the increase. The
// limits themselves bring neither, so one principal with 2 or 5 employees has kNone.
enum class Block { kNone, kReduction, kIncrease };

struct Example {
  const char* name;
  float gross, principals, full_time, part_time;
  // Example 3 traced: 250000 / 3 is 83333.3359375 as a single; the bands up to 80000 total
  // 4172000, the 3333.3359375 above them at a rate of 41.6 gives 138666.765625, and the sum
  // divided by 1000 is 4310.667 per principal. Fees exactly on a band's top still count as a
  // partial amount of that band: 100000 has band_top 90000 and partial_amount 10000.
  float fees_per_principal, band_top, full_bands_total, partial_amount, partial_premium;
  float per_principal;
  const char* shown_per_principal;
  const char* shown_firm;
  Block block;
  // Both stay empty for kNone and are not compared then.
  const char* shown_amount;
  const char* shown_new;
};

const Example kExamples[] = {
    {"1", 100000, 1, 0, 0, 100000, 90000, 4588000, 10000, 362000, 4950, "  4950.00", "  4950.00",
     Block::kReduction, "   495.00", "  4455.00"},
    {"2", 100000, 1, 6, 0, 100000, 90000, 4588000, 10000, 362000, 4950, "  4950.00", "  4950.00",
     Block::kIncrease, "   495.00", "  5445.00"},
    {"2 at the low limit", 100000, 1, 2, 0, 100000, 90000, 4588000, 10000, 362000, 4950,
     "  4950.00", "  4950.00", Block::kNone, "", ""},
    {"2 at the high limit", 100000, 1, 5, 0, 100000, 90000, 4588000, 10000, 362000, 4950,
     "  4950.00", "  4950.00", Block::kNone, "", ""},
    {"3", 250000, 3, 10, 3, 83333.3359375f, 80000, 4172000, 3333.3359375f, 138666.765625f,
     4310.6669921875f, "  4310.67", " 12932.00", Block::kNone, "", ""},
    {"4", 412345.67f, 4, 10, 0, 103086.4140625f, 100000, 4950000, 3086.4140625f, 103394.875f,
     5053.39501953125f, "  5053.40", " 20213.58", Block::kNone, "", ""},
    {"5", 139583, 2, 11, 0, 69791.5f, 60000, 3246000, 9791.5f, 472929.4375f, 3718.929443359375f,
     "  3718.93", "  7437.86", Block::kIncrease, "   743.79", "  8181.65"},
    {"6", 197409, 2, 0, 0, 98704.5f, 90000, 4588000, 8704.5f, 315102.90625f, 4903.10302734375f,
     "  4903.10", "  9806.21", Block::kReduction, "   980.62", "  8825.58"},
};

TEST(Premium, WorkedExamplesToTheLastBitAndAsShown) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(std::string("example ") + e.name);
    CalculatorRig t;
    t.Calculate(e.gross, e.principals, e.full_time, e.part_time);
    const Calculator& c = t.calculator;
    // After Calculate, GrossFees holds the fees per principal, no longer the firm's total:
    // 83333.3359375 in example 3, not 250000.
    EXPECT_EQ(Bits(c.GrossFees), Bits(e.fees_per_principal));
    EXPECT_EQ(Bits(c.BandTop), Bits(e.band_top));
    EXPECT_EQ(Bits(c.FullBandsTotal), Bits(e.full_bands_total));
    EXPECT_EQ(Bits(c.PartialAmount), Bits(e.partial_amount));
    EXPECT_EQ(Bits(c.PartialPremium), Bits(e.partial_premium));
    // This has to be read before ShowResults, which replaces the figure per principal with the
    // firm's and then applies the ratio block to it.
    EXPECT_EQ(Bits(c.Premium), Bits(e.per_principal));

    t.calculator.ShowResults();
    const bool block = e.block != Block::kNone;
    // A ratio block takes rows 12 to 15, so the premium lines stand at rows 8 and 10 above it;
    // without one they are at rows 13 and 15. The closing note starts at row 19 either way.
    const int first = block ? 8 : 13;
    EXPECT_EQ(t.Row(first),
              Padded(std::string("Basic premium per Principal = \x9c") + e.shown_per_principal, 6));
    EXPECT_EQ(t.Row(first + 2), Padded("Times  " + std::to_string(static_cast<int>(e.principals)) +
                                           "   Principals =       \x9c" + e.shown_firm,
                                       6));
    if (block) {
      const bool up = e.block == Block::kIncrease;
      EXPECT_EQ(t.Row(12),
                Padded(up ? "Increase of ten percent for" : "Reduction of ten percent for", 6));
      EXPECT_EQ(t.Row(13), Padded(std::string(up ? "employee ratio of more than 5:1 - \x9c"
                                                 : "employee ratio of less than 2:1 - \x9c") +
                                      e.shown_amount,
                                  6));
      EXPECT_EQ(t.Row(15),
                Padded(std::string("Basic premium therefore becomes - \x9c") + e.shown_new, 6));
    }
    EXPECT_EQ(t.Row(19),
              Padded("This shows you the basic premium. It does not take account of such"));
    EXPECT_EQ(t.Row(20),
              Padded("things as claims experience loading which will be calculated from"));
    EXPECT_EQ(t.Row(21), Padded("information which you probably do not have."));
  }
}

// With one principal the gross fees are the fees per principal, so each entry fills its bands
// exactly. For 60000: 40000 x 55 + 20000 x 52.3 = 3246000, and divided by 1000 that is 3246. The
// match is to the bit, so a rounding error left over from adding up the bands would fail here.
TEST(Premium, EachBandsTopGivesTheWholeNumberOfTheScale) {
  const std::pair<float, float> tops[] = {
      {40000, 2200},  {60000, 3246},  {70000, 3729},  {80000, 4172},  {90000, 4588},
      {100000, 4950}, {110000, 5285}, {120000, 5580}, {130000, 5848}, {140000, 6089},
      {150000, 6290}, {160000, 6451}, {170000, 6585}, {180000, 6692}, {190000, 6772},
      {200000, 6826}, {210000, 6853}, {230000, 6879}};
  for (const auto& [fees, premium] : tops) {
    CalculatorRig t;
    t.Calculate(fees, 1, 2, 0);
    EXPECT_EQ(Bits(t.calculator.Premium), Bits(premium)) << fees;
  }
}

TEST(Premium, RatesComeFromTheRateListAsSingles) {
  CalculatorRig t;
  // Band 2 runs from 40000 to 60000 and adds 3246 - 2200 = 1046 pounds, a rate of 52.3 per
  // thousand; the bits are those of the single nearest to 52.3. Bands count from 1 to 18, and slot
  // 0 holds zeros.
  EXPECT_EQ(Bits(t.calculator.BandRates[2]), 0x42513333u);
  EXPECT_EQ(t.calculator.BandRates[0], 0);
  EXPECT_EQ(t.calculator.BandWidths[0], 0);
  EXPECT_EQ(t.calculator.BandRates[18], 1.3f);
  EXPECT_EQ(t.calculator.BandWidths[18], 20000);
  EXPECT_EQ(t.calculator.BandWidths[17], 10000);
}

struct EdgeCase {
  const char* name;
  float gross, principals, full_time, part_time;
  float per_principal, firm;
  // The limits are twice and five times the principals, fractions included: 1.5 principals give 3
  // and 7.5. Negative principals turn their order round (-1 gives -2 and -5), so a count between
  // them, such as -3, meets both conditions.
  float employee_count, low_limit, high_limit;
  float adjusted;  // the premium after the ratio blocks (the firm's when there is none)
  // Where given, rows 12, 13 and 15 of the results: the ratio block's lines as shown.
  const char* heading = nullptr;
  const char* ratio = nullptr;
  const char* becomes = nullptr;
};

TEST(Premium, EdgeCasesOfTheScaleAndTheEmployeeCount) {
  const EdgeCase cases[] = {
      {"top of band 1", 40000, 1, 2, 0, 2200, 2200, 2, 2, 5, 2200},
      {"just into band 2", 40000.01f, 1, 2, 0, 2200.000488f, 2200.000488f, 2, 2, 5, 2200.000488f},
      // The single nearest to 0.055: 0.054999999701976776.
      {"fees per principal of 1", 1, 1, 2, 0, 0.055f, 0.055f, 2, 2, 5, 0.055f},
      {"no fees", 0, 3, 0, 0, 0, 0, 0, 6, 15, 0},
      {"negative fees", -5000, 2, 0, 0, 0, 0, 0, 4, 10, 0},
      // 0 x -2 is -0, and the increase of it -0 again.
      {"negative principals: the increase of nothing", 5000, -2, 0, 0, 0, 0, 0, -4, -10, -0.0f,
       "Increase of ten percent for", "employee ratio of more than 5:1 - \x9c     0.00",
       "Basic premium therefore becomes - \x9c     0.00"},
      {"both negative", -100000, -1, 0, 0, 4950, -4950, 0, -2, -5, -5445},
      // -3 < -2 and -3 > -5: -4950 x 0.9 x 1.1, the increase's heading over the reduction's.
      {"both negative, both blocks", -100000, -1, -3, 0, 4950, -4950, -3, -2, -5, -4900.5f,
       "Increase of ten percent forr", "employee ratio of more than 5:1 - \x9c  -445.50",
       "Basic premium therefore becomes - \x9c -4900.50"},
      {"one part-timer counts whole", 100000, 1, 0, 1, 4950, 4950, 1, 2, 5, 4455},
      {"three part-timers count two", 100000, 1, 0, 3, 4950, 4950, 2, 2, 5, 4950},
      {"four part-timers count two", 100000, 1, 0, 4, 4950, 4950, 2, 2, 5, 4950},
      {"fractional principals", 150000, 1.5f, 3, 0, 4950, 7425, 3, 3, 7.5f, 7425},
      {"top of the scale", 230000, 1, 2, 0, 6879, 6879, 2, 2, 5, 6879},
      {"146 principals in the top band", 146 * 230000.0f, 146, 292, 0, 6879, 1004334, 292, 292, 730,
       1004334},
      {"silent underflow", 1e-30f, 1e30f, 0, 0, 0, 0, 0, 2e30f, 5e30f, 0},
      // Halfway cases take the side of the tenth constant (0.1 as a double).
      {"halfway, the increase", 139583, 2, 11, 0, 3718.929443359375f, 7437.85888671875f, 11, 4, 10,
       8181.64501953125f},
      {"halfway, the reduction", 197409, 2, 0, 0, 4903.10302734375f, 9806.2060546875f, 0, 4, 10,
       8825.5849609375f},
  };
  for (const EdgeCase& e : cases) {
    SCOPED_TRACE(e.name);
    CalculatorRig t;
    t.Calculate(e.gross, e.principals, e.full_time, e.part_time);
    // Premium is compared twice: here per principal, and after ShowResults as the firm's adjusted
    // figure. PremiumPerPrincipal keeps the first value once Premium has moved on.
    EXPECT_EQ(Bits(t.calculator.Premium), Bits(e.per_principal));
    EXPECT_EQ(t.calculator.EmployeeCount, e.employee_count);
    EXPECT_EQ(t.calculator.LowRatioLimit, e.low_limit);
    EXPECT_EQ(t.calculator.HighRatioLimit, e.high_limit);
    t.calculator.ShowResults();
    EXPECT_EQ(Bits(t.calculator.PremiumPerPrincipal), Bits(e.per_principal));
    // The firm premium, before any ratio block, ends the "Times" line.
    const bool block = e.employee_count < e.low_limit || e.employee_count > e.high_limit;
    const std::string times = t.Row(block ? 10 : 15);
    // Only as many characters as the formatted figure has are compared, so whatever follows it in
    // the row does not matter.
    const std::string firm = "\x9c" + FormatPicture("######.##", e.firm).text;
    // Fatal on purpose: without a pound sign, substr would be given npos and throw.
    ASSERT_NE(times.find('\x9c'), std::string::npos) << times;
    EXPECT_EQ(times.substr(times.find('\x9c'), firm.size()), firm) << times;
    EXPECT_EQ(Bits(t.calculator.Premium), Bits(e.adjusted));
    // When both blocks apply, the second writes over the first without clearing the row. "Increase
    // of ten percent for" is one character shorter than the reduction's heading, whose last r
    // remains, hence "forr".
    if (e.heading != nullptr) {
      EXPECT_EQ(t.Row(12), Padded(e.heading, 6));
      EXPECT_EQ(t.Row(13), Padded(e.ratio, 6));
      EXPECT_EQ(t.Row(15), Padded(e.becomes, 6));
    }
  }
}

struct FailureCase {
  const char* name;
  float gross, principals, full_time, part_time;
  // The location tells apart failures that share an error number: error 6 arises at 114, 115, 116
  // or 117, depending on which calculation overflows.
  int error, location;
};

// Principals of 2e38 would overflow both when doubled and when multiplied by five; location 115
// shows that the doubling comes first. With 1e38 the double still fits a single, and 5e38 fails at
// 116. The scale's limit applies to fees per principal: 250000 fails for one principal, though
// example 3 shares the same sum among three and succeeds.
TEST(Premium, FailuresEndTheRunAtTheirOwnPoint) {
  const FailureCase cases[] = {
      {"no principals", 100000, 0, 0, 0, 11, 117},
      {"no fees and no principals", 0, 0, 0, 0, 11, 117},
      {"fees per principal too large", 3e38f, 1e-10f, 0, 0, 6, 117},
      {"twice the principals", 1, 2e38f, 0, 0, 6, 115},
      {"five times the principals", 1, 1e38f, 0, 0, 6, 116},
      {"the employee count", 1, 1, 3e38f, 3e38f, 6, 114},
      {"just above the scale", 230000.02f, 1, 2, 0, 9, 118},
      {"one principal, fees 250000", 250000, 1, 2, 0, 9, 118},
      {"far above the scale", 1000000, 1, 2, 0, 9, 118},
      {"146 principals just above the top band", 146 * 230001.0f, 146, 292, 0, 9, 118},
      {"negative fees and principals above the scale", -250000, -1, 0, 0, 9, 118},
  };
  for (const FailureCase& f : cases) {
    SCOPED_TRACE(f.name);
    CalculatorRig t;
    try {
      t.Calculate(f.gross, f.principals, f.full_time, f.part_time);
      // Reached only when Calculate returns normally. It records the failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const RunTimeErrorRaised& e) {
      EXPECT_EQ(e.error, f.error);
      EXPECT_EQ(e.location, f.location);
    }
  }
}

}  // namespace
}  // namespace indemnity
