// SPDX-License-Identifier: MIT
// Writes the frozen x87 vectors (x87_vectors.txt) on an x86: for every kind of operation, the
// hard cases written out below (ties, denormals, overflow, the faults, not-a-number), one
// drawn operation of each class of operands and outcome the differential run meets, and a few
// drawn at random; each with the x87's outcome.
//   make_x87_vectors > tests/numeric/x87_vectors.txt
//   make_x87_vectors --check tests/numeric/x87_vectors.txt   (fails if the file differs)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "differential.h"

namespace indemnity::differential {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr int kBias = Extended::kBias;

Extended Bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::FromBits(sign_exponent, significand);
}

const Extended kOne = 1, kTwo = 2, kThree = 3;
const Extended kNegativeZero = Bits(0x8000, 0);
const Extended kSmallestDenormal = Bits(0, 1);
const Extended kLargestDenormal = Bits(0, kTop - 1);
const Extended kSmallestNormal = Bits(1, kTop);
const Extended kLargest = Extended::Largest();
const Extended kInfinity = Extended::Infinity();
const Extended kQuiet = Bits(0x7FFF, 0xC000000000001234u);
const Extended kSignaling = Bits(0xFFFF, kTop | 0x5678);
const Extended kHalfUnit = Bits(kBias - 64, kTop);  // half a unit of one

Operation Two(Kind kind, Extended a, Extended b) { return {kind, a, b}; }
Operation One(Kind kind, Extended a) { return {kind, a, {}}; }

// The hard places of each kind, written out (laid out by hand, as tables).
// clang-format off
std::vector<Operation> HardCases() {
  std::vector<Operation> cases = {
      Two(Kind::kAdd, kOne, kHalfUnit),                                      // a tie, down
      Two(Kind::kAdd, Bits(kBias, kTop | 1), kHalfUnit),                     // a tie, up
      Two(Kind::kAdd, kOne, Bits(kBias - 64, kTop | 1)),                     // above a tie
      Two(Kind::kAdd, Bits(kBias, ~std::uint64_t{0}), Bits(kBias - 63, kTop)),  // a carry
      Two(Kind::kAdd, kLargest, Bits(0x7FFE - 64, kTop)),  // overflow by rounding
      Two(Kind::kAdd, kLargestDenormal, kSmallestDenormal),  // into the normals
      Two(Kind::kAdd, kNegativeZero, kNegativeZero),
      Two(Kind::kAdd, kNegativeZero, Extended()),
      Two(Kind::kAdd, kInfinity, kInfinity.Negated()),
      Two(Kind::kAdd, kSignaling, kOne),
      Two(Kind::kAdd, kQuiet, kSignaling),
      Two(Kind::kSubtract, kTwo, Bits(kBias - 64, kTop | 1)),  // below a tie after a borrow
      Two(Kind::kSubtract, kThree, kThree),                    // exact cancellation
      Two(Kind::kSubtract, kSmallestNormal, kSmallestDenormal),
      Two(Kind::kSubtract, kInfinity, kInfinity),
      Two(Kind::kSubtract, kOne, Bits(1, kTop)),
      Two(Kind::kMultiply, Bits(kBias, kTop | 1), kThree),  // a tie, up
      Two(Kind::kMultiply, Bits(kBias, kTop | 3), Bits(kBias, 0xC000000000000000u)),
      Two(Kind::kMultiply, kSmallestNormal, 0.5),  // into the denormals
      Two(Kind::kMultiply, kSmallestDenormal, kSmallestDenormal),
      Two(Kind::kMultiply, kLargest, kTwo),
      Two(Kind::kMultiply, Extended(), kInfinity),
      Two(Kind::kMultiply, kNegativeZero, 5),
      Two(Kind::kMultiply, kSignaling, kQuiet),
      Two(Kind::kDivide, kOne, kThree),
      Two(Kind::kDivide, 523, 10),
      Two(Kind::kDivide, kOne, Extended()),
      Two(Kind::kDivide, kOne.Negated(), Extended()),
      Two(Kind::kDivide, Extended(), Extended()),
      Two(Kind::kDivide, kInfinity, kInfinity),
      Two(Kind::kDivide, Bits(0, 3), kTwo),  // a denormal tie
      Two(Kind::kDivide, kSmallestDenormal, 4),
      Two(Kind::kDivide, kLargest, 0.5),
      Two(Kind::kDivide, Bits(kBias, ~std::uint64_t{0}), Bits(kBias, kTop | 1)),
      Two(Kind::kCompare, kQuiet, kOne),
      Two(Kind::kCompare, kNegativeZero, Extended()),
      Two(Kind::kCompare, kSmallestDenormal, Extended()),
      Two(Kind::kCompare, kInfinity.Negated(), kLargest.Negated()),
      Two(Kind::kCompare, kSignaling, kSignaling),
      Two(Kind::kCompare, Bits(kBias, kTop | 1), kOne),
  };
  const Extended singles[] = {
      Bits(kBias, 0x8000008000000000u),          // a tie, down
      Bits(kBias, 0x8000018000000000u),          // a tie, up
      Bits(kBias, 0x8000008000000001u),          // above a tie
      Bits(kBias + 127, 0xFFFFFF7FFFFFFFFFu),    // the largest single
      Bits(kBias + 127, 0xFFFFFF8000000000u),    // overflow by rounding
      Bits(0x8000 | (kBias + 127), 0xFFFFFF8000000000u),
      Bits(kBias + 128, kTop),                   // overflow
      Bits(kBias - 149, kTop),                   // the smallest denormal single
      Bits(kBias - 150, kTop),                   // half of it: a tie, to zero
      Bits(kBias - 150, kTop | 1),               // above it
      Bits(kBias - 140, 0xC000000000000000u),
      Bits(kBias - 127, ~std::uint64_t{0}),      // rounding up into the normals
      kSmallestDenormal, kNegativeZero, kInfinity, kQuiet, kSignaling,
  };
  for (const Extended x : singles) cases.push_back(One(Kind::kToSingle, x));
  const Extended wholes[] = {2.5, 3.5, -2.5, 0.5, -0.5, -0.25, 0.75, 4503599627370495.5,
                             Bits(kBias + 62, ~std::uint64_t{0}), Bits(kBias + 63, kTop),
                             Bits(kBias - 1, kTop | 1), kSmallestDenormal,
                             kSmallestDenormal.Negated(), kNegativeZero, kInfinity.Negated(),
                             kSignaling, kQuiet};
  for (const Extended x : wholes) {
    cases.push_back(One(Kind::kFloor, x));
    cases.push_back(One(Kind::kRoundToInteger, x));
  }
  const std::pair<Extended, int> scales[] = {
      {kThree, -16446},  // a denormal tie
      {kOne, 16384},     // overflow
      {kOne, -16445},    {kSmallestDenormal, 16445}, {kOne, -16500}, {kLargest, 1},
      {Bits(kBias, ~std::uint64_t{0}), -16383},      {kOne, 100000}, {kOne, -100000},
      {kSignaling, 3},   {kInfinity.Negated(), -5},  {kNegativeZero, 7},
  };
  for (const auto& [x, n] : scales) {
    Operation o = One(Kind::kScale, x);
    o.integer = n;
    cases.push_back(o);
  }
  const std::int64_t integers[] = {0,  1, -1, INT64_MAX, INT64_MIN, (std::int64_t{1} << 53) + 1,
                                   -INT64_MAX};
  for (const std::int64_t i : integers) {
    Operation o = One(Kind::kFromInteger, {});
    o.integer = i;
    cases.push_back(o);
  }
  const std::uint64_t floats[] = {0,          0x80000000u, 1,           0x007FFFFFu,
                                  0x00800000u, 0x7F7FFFFFu, 0x7F800000u, 0xFF800000u,
                                  0x7F800001u, 0x7FC00000u, 0xFFC12345u, 0x3DCCCCCDu};
  for (const std::uint64_t bits : floats) {
    Operation o = One(Kind::kFromSingle, {});
    o.bits = bits;
    cases.push_back(o);
  }
  const std::uint64_t doubles[] = {0,
                                   0x8000000000000000u,
                                   1,
                                   0x000FFFFFFFFFFFFFu,
                                   0x0010000000000000u,
                                   0x7FEFFFFFFFFFFFFFu,
                                   0x7FF0000000000000u,
                                   0x7FF0000000000001u,
                                   0xFFF8000000000000u,
                                   0x3FB999999999999Au};
  for (const std::uint64_t bits : doubles) {
    Operation o = One(Kind::kFromDouble, {});
    o.bits = bits;
    cases.push_back(o);
  }
  return cases;
}
// clang-format on

// Zero, denormal, normal, infinite, quiet or signaling not-a-number.
std::string Class(Extended x) {
  return x.IsZero()                         ? "zero"
         : x.IsBelowNormalRange()           ? "denormal"
         : x.IsInfinite()                   ? "infinite"
         : !x.IsNaN()                       ? "normal"
         : (x.Significand() >> 62 & 1) != 0 ? "quiet"
                                            : "signaling";
}
std::string SignedClass(Extended x) { return (x.SignBit() ? "-" : "+") + Class(x); }

// What makes drawn operations alike: the classes of their operands; or the class of their
// outcome and their faults. One of each is kept.
std::string OperandClasses(const Operation& o) {
  switch (OperandsOf(o.kind)) {
    case Takes::kTwoNumbers:
      return "operands " + Class(o.a) + " " + Class(o.b);
    case Takes::kNumber:
    case Takes::kNumberAndShift:
      return "operand " + SignedClass(o.a);
    default:
      return "";  // the conversions: the classes of their outcomes
  }
}

std::string OutcomeClass(const Operation& o, const Outcome& outcome) {
  const std::string faults = " " + Letters(outcome.faults);
  if (o.kind == Kind::kCompare) return "outcome " + Describe(o.kind, outcome);
  if (o.kind == Kind::kToSingle)
    return "outcome " + SignedClass(Extended(testing::BitCast<float>(outcome.single))) + faults;
  return "outcome " + SignedClass(outcome.value) + faults;
}

constexpr int kDraws = 100000;  // per kind, for the classes
constexpr int kRandom = 10;     // per kind, drawn at random

std::string Vectors() {
  x87::UseExtendedPrecision();
  std::ostringstream out;
  out << "# The number type's operations and what the x87 gave for them (make_x87_vectors):\n"
         "# kind, operands, outcome; faults i invalid, z division by zero, o overflow, - none.\n";
  const auto write = [&](const Operation& o) {
    out << Describe(o) << " " << Describe(o.kind, Theirs(o)) << "\n";
  };
  const std::vector<Operation> hard = HardCases();
  for (const Kind kind : kKinds) {
    out << "# " << Name(kind) << "\n";
    for (const Operation& o : hard)
      if (o.kind == kind) write(o);
    samples::Generator generator(20261225 + static_cast<int>(kind));
    std::set<std::string> seen;
    for (int i = 0; i < kDraws; ++i) {
      const Operation o = Derive(kind, Draw(generator));
      const bool new_operands = seen.insert(OperandClasses(o)).second;
      const bool new_outcome = seen.insert(OutcomeClass(o, Theirs(o))).second;
      if (new_operands || new_outcome || i < kRandom) write(o);
    }
  }
  return out.str();
}

}  // namespace
}  // namespace indemnity::differential

int main(int argc, char** argv) {
  const std::string vectors = indemnity::differential::Vectors();
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream file(argv[2]);
    std::stringstream text;
    text << file.rdbuf();
    if (text.str() == vectors) return 0;
    std::fprintf(stderr, "%s differs from what make_x87_vectors writes: write it again\n", argv[2]);
    return 1;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: make_x87_vectors [--check FILE]\n");
    return 2;
  }
  std::cout << vectors;
  return 0;
}
