// SPDX-License-Identifier: MIT
// Every kind of operation of the number type that is checked against the x87, with its
// operands, its outcome and their text, on any processor: the differential run compares our
// outcome with the x87's, the frozen vectors with the x87's outcome written down.
#pragma once

#include <cinttypes>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bits.h"
#include "numeric/extended.h"

namespace indemnity::differential {

enum class Kind {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kCompare,
  kToSingle,
  kFloor,
  kRoundToInteger,
  kScale,
  kFromInteger,
  kFromSingle,
  kFromDouble,
};
constexpr Kind kKinds[] = {Kind::kAdd,         Kind::kSubtract,       Kind::kMultiply,
                           Kind::kDivide,      Kind::kCompare,        Kind::kToSingle,
                           Kind::kFloor,       Kind::kRoundToInteger, Kind::kScale,
                           Kind::kFromInteger, Kind::kFromSingle,     Kind::kFromDouble};

inline const char* Name(Kind kind) {
  constexpr const char* kNames[] = {"add",     "subtract",     "multiply",    "divide",
                                    "compare", "to-single",    "floor",       "round-to-integer",
                                    "scale",   "from-integer", "from-single", "from-double"};
  return kNames[static_cast<int>(kind)];
}

inline std::optional<Kind> KindNamed(std::string_view name) {
  for (const Kind kind : kKinds)
    if (name == Name(kind)) return kind;
  return std::nullopt;
}

// What a kind takes: two numbers, one, one and a shift, an integer, or a single's or double's
// bits.
enum class Takes { kTwoNumbers, kNumber, kNumberAndShift, kInteger, kSingleBits, kDoubleBits };
inline Takes OperandsOf(Kind kind) {
  switch (kind) {
    case Kind::kToSingle:
    case Kind::kFloor:
    case Kind::kRoundToInteger:
      return Takes::kNumber;
    case Kind::kScale:
      return Takes::kNumberAndShift;
    case Kind::kFromInteger:
      return Takes::kInteger;
    case Kind::kFromSingle:
      return Takes::kSingleBits;
    case Kind::kFromDouble:
      return Takes::kDoubleBits;
    default:
      return Takes::kTwoNumbers;
  }
}

// One operation as it is taken: the numbers a and b; the scale's shift or the integer
// converted; the single (low 32 bits) or double converted, as bits.
struct Operation {
  Kind kind;
  Extended a, b;
  std::int64_t integer = 0;
  std::uint64_t bits = 0;
};

// What it gives: a number, a store's single (as bits) or a comparison's order; and the faults.
struct Outcome {
  Extended value;
  std::uint32_t single = 0;
  std::partial_ordering order = std::partial_ordering::unordered;
  Faults faults;
  bool operator==(const Outcome& other) const {
    return value.SameBits(other.value) && single == other.single && order == other.order &&
           faults == other.faults;
  }
};

inline Outcome OfNumber(Extended value) { return {value, 0, std::partial_ordering::unordered, {}}; }
inline Outcome OfNumber(Rounded r) {
  return {r.value, 0, std::partial_ordering::unordered, r.faults};
}
inline Outcome OfSingle(RoundedSingle r) {
  return {Extended(), testing::Bits(r.value), std::partial_ordering::unordered, r.faults};
}
inline Outcome OfOrder(std::partial_ordering order) { return {Extended(), 0, order, {}}; }

// Our number type's outcome.
inline Outcome Ours(const Operation& o) {
  switch (o.kind) {
    case Kind::kAdd:
      return OfNumber(Add(o.a, o.b));
    case Kind::kSubtract:
      return OfNumber(Subtract(o.a, o.b));
    case Kind::kMultiply:
      return OfNumber(Multiply(o.a, o.b));
    case Kind::kDivide:
      return OfNumber(Divide(o.a, o.b));
    case Kind::kCompare:
      return OfOrder(o.a <=> o.b);
    case Kind::kToSingle:
      return OfSingle(ToSingle(o.a));
    case Kind::kFloor:
      return OfNumber(Floor(o.a));
    case Kind::kRoundToInteger:
      return OfNumber(RoundToInteger(o.a));
    case Kind::kScale:
      return OfNumber(ScaleByPowerOfTwo(o.a, static_cast<int>(o.integer)));
    case Kind::kFromInteger:
      return OfNumber(Extended(o.integer));
    case Kind::kFromSingle:
      return OfNumber(Extended(testing::BitCast<float>(static_cast<std::uint32_t>(o.bits))));
    case Kind::kFromDouble:
      return OfNumber(Extended(testing::BitCast<double>(o.bits)));
  }
  return {};
}

inline std::string Show(Extended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.SignExponent(), x.Significand());
  return text;
}
inline std::string Hex(std::uint64_t bits, int digits) {
  char text[20];
  std::snprintf(text, sizeof text, "%0*" PRIx64, digits, bits);
  return text;
}

// "add 3fff:8000000000000000 4000:8000000000000000": the kind's name and its operands.
inline std::string Describe(const Operation& o) {
  const std::string name = Name(o.kind);
  switch (OperandsOf(o.kind)) {
    case Takes::kTwoNumbers:
      return name + " " + Show(o.a) + " " + Show(o.b);
    case Takes::kNumber:
      return name + " " + Show(o.a);
    case Takes::kNumberAndShift:
      return name + " " + Show(o.a) + " " + std::to_string(o.integer);
    case Takes::kInteger:
      return name + " " + std::to_string(o.integer);
    case Takes::kSingleBits:
      return name + " " + Hex(o.bits, 8);
    case Takes::kDoubleBits:
      return name + " " + Hex(o.bits, 16);
  }
  return name;
}

// The faults as letters: i invalid, z division by zero, o overflow; "-" for none.
inline std::string Letters(Faults faults) {
  std::string letters;
  if (faults.bits & Faults::kInvalid) letters += 'i';
  if (faults.bits & Faults::kDivisionByZero) letters += 'z';
  if (faults.bits & Faults::kOverflow) letters += 'o';
  return letters.empty() ? "-" : letters;
}

// "4000:c000000000000000 -": what the kind gives, and its faults where it can have any.
inline std::string Describe(Kind kind, const Outcome& outcome) {
  switch (kind) {
    case Kind::kCompare:
      return outcome.order == std::partial_ordering::less         ? "<"
             : outcome.order == std::partial_ordering::greater    ? ">"
             : outcome.order == std::partial_ordering::equivalent ? "="
                                                                  : "?";
    case Kind::kToSingle:
      return Hex(outcome.single, 8) + " " + Letters(outcome.faults);
    case Kind::kFloor:
    case Kind::kRoundToInteger:
    case Kind::kFromInteger:
    case Kind::kFromSingle:
    case Kind::kFromDouble:
      return Show(outcome.value);
    default:
      return Show(outcome.value) + " " + Letters(outcome.faults);
  }
}

}  // namespace indemnity::differential
