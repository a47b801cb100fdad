// SPDX-License-Identifier: MIT
// Every operation of the software arithmetic against the x87, bit for bit and fault for fault.
#pragma once

#include "x87_reference.h"

#ifdef INDEMNITY_HAVE_X87

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "extended_samples.h"
#include "operations.h"

namespace indemnity::differential {

// The operands of one check: two values and the raw bits that the conversions start from.
struct Operands {
  Extended a, b;
  std::uint64_t bits;
};

// Two operands, one placed against the other where rounding is hard, and raw bits.
inline Operands Draw(samples::Generator& generator) {
  Operands o;
  o.a = generator.Next();
  o.b = generator.Against(o.a);
  if (generator.Bits() & 1) std::swap(o.a, o.b);
  o.bits = generator.Bits();
  return o;
}

// The operation of a kind that a draw of operands makes: the scale's shift, the integer and
// the single and double converted come from the raw bits.
inline Operation Derive(Kind kind, const Operands& o) {
  Operation operation{kind, o.a, o.b};
  switch (kind) {
    case Kind::kScale:  // shifts that keep the value in range, and some that leave it
      operation.integer =
          static_cast<int>(o.bits % 512) - 256 +
          ((o.bits >> 9) % 8 == 0 ? static_cast<int>((o.bits >> 12) % 65536) - 32768 : 0);
      break;
    case Kind::kFromInteger: {
      const auto v = static_cast<std::int64_t>(o.bits >> (o.bits % 64));
      operation.integer = (o.bits & 1) ? -v : v;
      break;
    }
    case Kind::kFromSingle: {
      auto bits = static_cast<std::uint32_t>(o.bits);
      if ((o.bits >> 32) % 4 == 0) bits &= 0x807FFFFFu;  // denormals and zeros
      if ((o.bits >> 32) % 4 == 1) bits |= 0x7F800000u;  // infinities and not-a-number
      operation.bits = bits;
      break;
    }
    case Kind::kFromDouble: {
      std::uint64_t bits = o.bits;
      if (bits % 7 == 0) bits &= 0x800FFFFFFFFFFFFFu;
      if (bits % 7 == 1) bits |= 0x7FF0000000000000u;
      operation.bits = bits;
      break;
    }
    default:
      break;
  }
  return operation;
}

// The x87's outcome.
inline Outcome Theirs(const Operation& o) {
  switch (o.kind) {
    case Kind::kAdd:
      return OfNumber(x87::Binary(x87::Op::kAdd, o.a, o.b));
    case Kind::kSubtract:
      return OfNumber(x87::Binary(x87::Op::kSubtract, o.a, o.b));
    case Kind::kMultiply:
      return OfNumber(x87::Binary(x87::Op::kMultiply, o.a, o.b));
    case Kind::kDivide:
      return OfNumber(x87::Binary(x87::Op::kDivide, o.a, o.b));
    case Kind::kCompare:
      return OfOrder(x87::Compare(o.a, o.b));
    case Kind::kToSingle:
      return OfSingle(x87::ToSingle(o.a));
    case Kind::kFloor:
      return OfNumber(x87::Floor(o.a));
    case Kind::kRoundToInteger:
      return OfNumber(x87::RoundToInteger(o.a));
    case Kind::kScale:
      return OfNumber(x87::ScaleByPowerOfTwo(o.a, static_cast<int>(o.integer)));
    case Kind::kFromInteger:
      return OfNumber(x87::FromInteger(o.integer));
    case Kind::kFromSingle:
      return OfNumber(x87::FromSingle(testing::BitCast<float>(static_cast<std::uint32_t>(o.bits))));
    case Kind::kFromDouble:
      return OfNumber(x87::FromDouble(testing::BitCast<double>(o.bits)));
  }
  return {};
}

// Empty when software and hardware agree, otherwise a description of the difference.
inline std::string Check(Kind kind, const Operands& o) {
  const Operation operation = Derive(kind, o);
  const Outcome ours = Ours(operation), theirs = Theirs(operation);
  if (ours == theirs) return "";
  return Describe(operation) + ": ours " + Describe(kind, ours) + ", x87 " + Describe(kind, theirs);
}

// `count` checks of one kind from `seed`; returns the number of differences, printing the
// first few.
inline std::uint64_t Run(Kind kind, std::uint64_t count, std::uint64_t seed, int report = 5) {
  x87::UseExtendedPrecision();
  samples::Generator generator(seed);
  std::uint64_t differences = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string difference = Check(kind, Draw(generator));
    if (!difference.empty() && differences++ < static_cast<std::uint64_t>(report))
      std::fprintf(stderr, "%s\n", difference.c_str());
  }
  return differences;
}

}  // namespace indemnity::differential

#endif
