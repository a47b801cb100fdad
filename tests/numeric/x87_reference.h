// SPDX-License-Identifier: MIT
// The hardware x87 unit in extended precision, as the reference the software arithmetic is
// checked against. x86 only; every operation runs as its own instruction between a clear and
// a read of the status word, so no optimiser can move the flags.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
// Defined only where the x87 exists, so that an includer can test for it before naming anything in
// the x87 namespace.
#define INDEMNITY_HAVE_X87 1

#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>

#include "numeric/extended.h"

namespace indemnity::x87 {

// The conversions below copy ten bytes, which would run past a long double that is only a double.
static_assert(sizeof(long double) >= 10);

// The x87 layout is little-endian: the significand in bytes 0 to 7, sign and exponent in bytes 8
// and 9. Copying bytes instead of converting keeps every bit pattern, NaN payloads included.
inline long double ToHardware(Extended x) {
  long double h = 0;
  const std::uint64_t significand = x.Significand();
  const std::uint16_t sign_exponent = x.SignExponent();
  std::memcpy(&h, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&h) + 8, &sign_exponent, 2);
  return h;
}

inline Extended FromHardware(long double h) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, &h, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&h) + 8, 2);
  return Extended::FromBits(sign_exponent, significand);
}

// Extended precision, round to nearest, every exception masked.
inline void UseExtendedPrecision() {
  // The low six bits mask the exceptions, bits 8 and 9 select the 64-bit significand, and bits 10
  // and 11, left zero, select rounding to nearest. The control word belongs to the thread, so each
  // thread that compares results needs this setting first.
  const std::uint16_t control = 0x037F;
  asm volatile("fldcw %0" : : "m"(control));
}

// Denormal, underflow and inexact flags are dropped, as Faults is given only these three. A status
// of 0x28, overflow and inexact together, gives kOverflow alone.
inline Faults FromStatus(std::uint16_t status) {
  std::uint8_t bits = 0;
  if (status & 0x01) bits |= Faults::kInvalid;
  if (status & 0x04) bits |= Faults::kDivisionByZero;
  if (status & 0x08) bits |= Faults::kOverflow;
  return Faults{bits};
}

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

// The instruction pops the stack, so a is gone afterwards; the st(1) clobber tells the compiler
// so. Clearing the flags first makes the status describe this operation alone.
inline Rounded Binary(Op op, Extended x, Extended y) {
  const long double a = ToHardware(x), b = ToHardware(y);
  long double r = 0;
  std::uint16_t status = 0;
  // st(0) holds b and st(1) holds a; each instruction leaves a op b in st(0).
  switch (op) {
    case Op::kAdd:
      asm volatile("fnclex\n\tfaddp %%st, %%st(1)\n\tfnstsw %%ax"
                   : "=t"(r), "=a"(status)
                   : "0"(b), "u"(a)
                   : "st(1)");
      break;
    case Op::kSubtract:
      // In AT&T syntax the reversed mnemonic with st(1) as destination computes st(1) - st(0),
      // that is a - b; fsubp would give b - a. The division below follows the same rule.
      asm volatile("fnclex\n\tfsubrp %%st, %%st(1)\n\tfnstsw %%ax"
                   : "=t"(r), "=a"(status)
                   : "0"(b), "u"(a)
                   : "st(1)");
      break;
    case Op::kMultiply:
      asm volatile("fnclex\n\tfmulp %%st, %%st(1)\n\tfnstsw %%ax"
                   : "=t"(r), "=a"(status)
                   : "0"(b), "u"(a)
                   : "st(1)");
      break;
    case Op::kDivide:
      asm volatile("fnclex\n\tfdivrp %%st, %%st(1)\n\tfnstsw %%ax"
                   : "=t"(r), "=a"(status)
                   : "0"(b), "u"(a)
                   : "st(1)");
      break;
  }
  return {FromHardware(r), FromStatus(status)};
}

// The rounding to single happens in the store itself, so its overflow shows only in the status
// read after it. fsts does not pop, hence no clobber.
inline RoundedSingle ToSingle(Extended x) {
  const long double a = ToHardware(x);
  float f;
  std::uint16_t status;
  asm volatile("fnclex\n\tfsts %0\n\tfnstsw %%ax" : "=m"(f), "=a"(status) : "t"(a));
  return {f, FromStatus(status)};
}

// frndint follows the rounding mode of the control word: under round to nearest, 2.5 gives 2 and
// 3.5 gives 4.
inline Extended RoundToInteger(Extended x) {
  long double r;
  asm volatile("frndint" : "=t"(r) : "0"(ToHardware(x)));
  return FromHardware(r);
}

inline Extended Floor(Extended x) {
  volatile long double a = ToHardware(x);
  return FromHardware(std::floor(a));
}

// fscale truncates st(1) to an integer before using it as the exponent; n is already whole and
// converts exactly, so nothing is lost.
inline Rounded ScaleByPowerOfTwo(Extended x, int n) {
  long double r;
  std::uint16_t status;
  const long double scale = n;
  asm volatile("fnclex\n\tfscale\n\tfnstsw %%ax"
               : "=t"(r), "=a"(status)
               : "0"(ToHardware(x)), "u"(scale));
  return {FromHardware(r), FromStatus(status)};
}

// A NaN fails all three tests and falls through to unordered, while -0 and +0 are equivalent. The
// volatile operands keep the comparison from being folded at compile time.
inline std::partial_ordering Compare(Extended x, Extended y) {
  const volatile long double a = ToHardware(x), b = ToHardware(y);
  if (a < b) return std::partial_ordering::less;
  if (a > b) return std::partial_ordering::greater;
  if (a == b) return std::partial_ordering::equivalent;
  return std::partial_ordering::unordered;
}

// Exact for every input, since the 64-bit significand holds any magnitude up to 2^63.
inline Extended FromInteger(std::int64_t v) {
  const volatile std::int64_t i = v;
  return FromHardware(static_cast<long double>(i));
}
inline Extended FromSingle(float v) {
  const volatile float f = v;
  return FromHardware(static_cast<long double>(f));
}
inline Extended FromDouble(double v) {
  const volatile double d = v;
  return FromHardware(static_cast<long double>(d));
}

}  // namespace indemnity::x87

#endif
