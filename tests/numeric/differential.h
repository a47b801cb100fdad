// SPDX-License-Identifier: MIT
// Every operation of the software arithmetic against the x87, bit for bit and fault for fault.
#pragma once

#include "x87_reference.h"

#ifdef INDEMNITY_HAVE_X87

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "extended_samples.h"
#include "bits.h"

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
  switch (kind) {
    case Kind::kAdd:
      return "add";
    case Kind::kSubtract:
      return "subtract";
    case Kind::kMultiply:
      return "multiply";
    case Kind::kDivide:
      return "divide";
    case Kind::kCompare:
      return "compare";
    case Kind::kToSingle:
      return "to-single";
    case Kind::kFloor:
      return "floor";
    case Kind::kRoundToInteger:
      return "round-to-integer";
    case Kind::kScale:
      return "scale";
    case Kind::kFromInteger:
      return "from-integer";
    case Kind::kFromSingle:
      return "from-single";
    case Kind::kFromDouble:
      return "from-double";
  }
  return "?";
}

inline std::string Show(Extended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.SignExponent(), x.Significand());
  return text;
}

// The operands of one check: two values and the raw bits that the conversions start from.
struct Operands {
  Extended a, b;
  std::uint64_t bits;
};

// Empty when software and hardware agree, otherwise a description of the difference.
inline std::string Check(Kind kind, const Operands& o) {
  const auto binary = [&](x87::Op op, Rounded ours) -> std::string {
    const Rounded theirs = x87::Binary(op, o.a, o.b);
    if (ours.value.SameBits(theirs.value) && ours.faults == theirs.faults) return "";
    return std::string(Name(kind)) + " " + Show(o.a) + " " + Show(o.b) + ": ours " +
           Show(ours.value) + "/" + std::to_string(ours.faults.bits) + ", x87 " +
           Show(theirs.value) + "/" + std::to_string(theirs.faults.bits);
  };
  const auto unary = [&](Extended ours, Extended theirs) -> std::string {
    if (ours.SameBits(theirs)) return "";
    return std::string(Name(kind)) + " " + Show(o.a) + ": ours " + Show(ours) + ", x87 " +
           Show(theirs);
  };
  switch (kind) {
    case Kind::kAdd:
      return binary(x87::Op::kAdd, Add(o.a, o.b));
    case Kind::kSubtract:
      return binary(x87::Op::kSubtract, Subtract(o.a, o.b));
    case Kind::kMultiply:
      return binary(x87::Op::kMultiply, Multiply(o.a, o.b));
    case Kind::kDivide:
      return binary(x87::Op::kDivide, Divide(o.a, o.b));
    case Kind::kCompare: {
      if ((o.a <=> o.b) == x87::Compare(o.a, o.b)) return "";
      return "compare " + Show(o.a) + " " + Show(o.b);
    }
    case Kind::kToSingle: {
      const RoundedSingle ours = ToSingle(o.a), theirs = x87::ToSingle(o.a);
      if (testing::BitCast<std::uint32_t>(ours.value) == testing::BitCast<std::uint32_t>(theirs.value) &&
          ours.faults == theirs.faults)
        return "";
      return "to-single " + Show(o.a) + ": ours " +
             std::to_string(testing::BitCast<std::uint32_t>(ours.value)) + "/" +
             std::to_string(ours.faults.bits) + ", x87 " +
             std::to_string(testing::BitCast<std::uint32_t>(theirs.value)) + "/" +
             std::to_string(theirs.faults.bits);
    }
    case Kind::kFloor:
      return unary(Floor(o.a), x87::Floor(o.a));
    case Kind::kRoundToInteger:
      return unary(RoundToInteger(o.a), x87::RoundToInteger(o.a));
    case Kind::kScale: {
      // Shifts that keep the value in range, and some that leave it.
      const int n = static_cast<int>(o.bits % 512) - 256 +
                    ((o.bits >> 9) % 8 == 0 ? static_cast<int>((o.bits >> 12) % 65536) - 32768 : 0);
      const Rounded ours = ScaleByPowerOfTwo(o.a, n), theirs = x87::ScaleByPowerOfTwo(o.a, n);
      if (ours.value.SameBits(theirs.value) && ours.faults == theirs.faults) return "";
      return "scale " + Show(o.a) + " by " + std::to_string(n) + ": ours " + Show(ours.value) +
             "/" + std::to_string(ours.faults.bits) + ", x87 " + Show(theirs.value) + "/" +
             std::to_string(theirs.faults.bits);
    }
    case Kind::kFromInteger: {
      const auto v = static_cast<std::int64_t>(o.bits >> (o.bits % 64));
      const std::int64_t signed_v = (o.bits & 1) ? -v : v;
      return unary(Extended(signed_v), x87::FromInteger(signed_v));
    }
    case Kind::kFromSingle: {
      auto bits = static_cast<std::uint32_t>(o.bits);
      if ((o.bits >> 32) % 4 == 0) bits &= 0x807FFFFFu;  // denormals and zeros
      if ((o.bits >> 32) % 4 == 1) bits |= 0x7F800000u;  // infinities and not-a-number
      const float f = testing::BitCast<float>(bits);
      return unary(Extended(f), x87::FromSingle(f));
    }
    case Kind::kFromDouble: {
      std::uint64_t bits = o.bits;
      if (bits % 7 == 0) bits &= 0x800FFFFFFFFFFFFFu;
      if (bits % 7 == 1) bits |= 0x7FF0000000000000u;
      const double d = testing::BitCast<double>(bits);
      return unary(Extended(d), x87::FromDouble(d));
    }
  }
  return "unknown kind";
}

// `count` checks of one kind from `seed`; returns the number of differences, printing the
// first few.
inline std::uint64_t Run(Kind kind, std::uint64_t count, std::uint64_t seed, int report = 5) {
  x87::UseExtendedPrecision();
  samples::Generator generator(seed);
  std::uint64_t differences = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    Operands o;
    o.a = generator.Next();
    o.b = generator.Against(o.a);
    if (generator.Bits() & 1) std::swap(o.a, o.b);
    o.bits = generator.Bits();
    const std::string difference = Check(kind, o);
    if (!difference.empty() && differences++ < static_cast<std::uint64_t>(report))
      std::fprintf(stderr, "%s\n", difference.c_str());
  }
  return differences;
}

}  // namespace indemnity::differential

#endif
