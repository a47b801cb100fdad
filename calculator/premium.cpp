// SPDX-License-Identifier: MIT
// The premium scale, the employee count and limits, and the band walk.
#include "calculator/calculator.h"
#include "errors/error_numbers.h"
#include "errors/run_time_error.h"
#include "numeric/parse_number.h"

namespace indemnity {
namespace {

// Turns the typed figures into a premium per principal on a sliding scale of 18 bands, each with a
// width and a rate per thousand. SetUpBandTables has to fill the tables before ComputeBandPremium
// walks them, while ComputeEmployeeCount prepares the count and the limits that the results and
// the report compare. The stages hand their values on through the Calculator's members, and Assign
// ties a stored value to the location an error would carry.
constexpr std::array<std::string_view, kBands> kRateList = {
    "55",   "52.3", "48.3", "44.3", "41.6", "36.2", "33.5", "29.5", "26.8",
    "24.1", "20.1", "16.1", "13.4", "10.7", "8",    "5.4",  "2.7",  "1.3"};

std::size_t CheckedIndex(Extended index) {
  const Extended rounded = RoundToInteger(index);
  // The negated range test also refuses a value that compares false with everything. Index 0 must
  // stay allowed: its entries remain zero, and the band walk reads them when the fees are zero.
  if (!(rounded >= 0 && rounded <= kBands))
    RunTimeError(kSubscriptOutOfRangeError, location::kBandSearch);
  return static_cast<std::size_t>(TruncateToUnsigned(rounded));
}

}  // namespace

Single Calculator::Width(Extended index) { return BandWidths[CheckedIndex(index)]; }
Single Calculator::Rate(Extended index) { return BandRates[CheckedIndex(index)]; }

void Calculator::Assign(Single& target, Extended value, int location) {
  target = program_.numeric.Store(value);
  // The arithmetic calls take no location, so a statement's faults get theirs only here.
  program_.numeric.EndOfStatement(location);
}

void Calculator::SetUpBandTables() {
  // Band n sits at index n. The widths add up to 40000 + 20000 + 15 * 10000 + 20000 = 230000,
  // where the scale ends.
  BandWidths[1] = 40000;
  BandWidths[2] = 20000;
  for (std::size_t i = 3; i <= 17; ++i) BandWidths[i] = 10000;
  BandWidths[18] = 20000;
  std::size_t next = 0;
  for (std::size_t i = 1; i <= kBands; ++i) {
    if (next >= kRateList.size()) RunTimeError(kOutOfDataError, location::kRateTable);
    const ParsedNumber rate = ParseNumber(kRateList[next++], 0);
    if (!rate.good) RunTimeError(kSyntaxError, location::kRateTable);
    Assign(BandRates[i], rate.value, location::kRateTable);
  }
}

void Calculator::ComputeEmployeeCount() {
  NumericFaults& n = program_.numeric;
  // The typed number is overwritten by its half, so a second call would halve it again. Five
  // part-timers become 2.5, whose floor 2 is rounded up to 3; with 7 full-time employees the count
  // is 10.
  Assign(PartTimeEmployees, n.Divide(PartTimeEmployees, 2), location::kPartTimeHalf);
  Assign(PartTimeShare, Floor(PartTimeEmployees), location::kPartTimeFloor);
  if (PartTimeEmployees > PartTimeShare)
    Assign(PartTimeShare, n.Add(PartTimeShare, 1), location::kPartTimeRoundUp);
  Assign(EmployeeCount, n.Add(PartTimeShare, FullTimeEmployees), location::kEmployeeCountStore);
  Assign(LowRatioLimit, n.Multiply(2, Principals), location::kLowRatioLimitStore);
  Assign(HighRatioLimit, n.Multiply(5, Principals), location::kHighRatioLimitStore);
}

void Calculator::ComputeBandPremium() {
  NumericFaults& n = program_.numeric;
  // From here on GrossFees holds the fees per principal. FullBandsTotal grows from its initial
  // zero, so this stage can run only once per Calculator.
  Assign(GrossFees, n.Divide(GrossFees, Principals), location::kFeesPerPrincipal);
  if (words_ != nullptr) words_->fees_per_principal = GrossFees;
  BandIndex = 0;
  BandTop = 0;
  // Fees per principal above the top of the scale walk on to band 19, which the tables do not
  // have: the scale gives no premium there, and the run ends on error 9.
  while (GrossFees > BandTop) {
    Assign(BandIndex, n.Add(BandIndex, 1), location::kBandWalk);
    Assign(BandTop, n.Add(BandTop, Width(BandIndex)), location::kBandWalk);
  }
  // The walk stops in the band that holds the fees, so step back to the last full one: 65000 stops
  // at index 3 with top 70000 and returns to 2 and 60000. Zero fees skip the walk and leave index
  // -1, so no full band is summed and rate 0 applies.
  Assign(BandTop, n.Subtract(BandTop, Width(BandIndex)), location::kBandWalk);
  Assign(BandIndex, n.Subtract(BandIndex, 1), location::kBandWalk);
  for (Assign(BandCounter, 1, location::kBandSums); BandCounter <= BandIndex;
       Assign(BandCounter, n.Add(BandCounter, 1), location::kBandSums)) {
    Assign(BandProduct, n.Multiply(Rate(BandCounter), Width(BandCounter)), location::kBandSums);
    Assign(FullBandsTotal, n.Add(BandProduct, FullBandsTotal), location::kBandSums);
  }
  Assign(PartialAmount, n.Subtract(GrossFees, BandTop), location::kBandPremium);
  // For 65000 this adds 5000 * 48.3 = 241500 to the full bands' 55 * 40000 + 52.3 * 20000 =
  // 3246000; divided by 1000, the premium is about 3487.50.
  Assign(PartialPremium, n.Multiply(Rate(n.Add(BandIndex, 1)), PartialAmount),
         location::kBandPremium);
  Assign(Premium, n.Add(PartialPremium, FullBandsTotal), location::kBandPremium);
  Assign(Premium, n.Divide(Premium, 1000), location::kBandPremium);
}

// 0.1 enters as the double nearest to one tenth; the product stays unrounded.
Extended Calculator::AdjustmentAmount() { return program_.numeric.Multiply(0.1, Premium); }

}  // namespace indemnity
