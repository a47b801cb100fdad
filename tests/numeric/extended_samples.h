// SPDX-License-Identifier: MIT
// Operands for checking the arithmetic: random bits, and the hard places of rounding.
#pragma once

#include <cstdint>
#include <random>

#include "numeric/extended.h"

namespace indemnity::samples {

// A canonical encoding from 16 + 64 random bits: the integer bit set for normal values and
// clear for denormals; the exponent often near the places where rounding is hard.
inline Extended Canonical(std::uint16_t sign_exponent, std::uint64_t significand,
                          std::uint32_t shape) {
  const std::uint16_t sign = sign_exponent & 0x8000;
  int biased = sign_exponent & 0x7FFF;
  switch (shape % 16) {
    case 0:
    case 1:
    case 2:  // near one: sums and products of ordinary numbers
      biased = Extended::kBias + (biased % 160) - 80;
      break;
    case 3:  // near the top of the range
      biased = 0x7FFE - (biased % 80);
      break;
    case 4:  // near the bottom, denormals included
      biased = biased % 80;
      break;
    case 5:  // near the edges of single precision: 2^128, 2^-126 and 2^-149
      biased = Extended::kBias + (biased & 1 ? 127 : -150) + (biased % 30) - 15;
      break;
    case 6:
      biased = 0x7FFF;  // infinity and not-a-number
      break;
    case 7:
      biased = 0;  // zero or denormal
      if (shape & 0x100) significand = 0;
      break;
    default:
      break;  // anywhere
  }
  // Runs of trailing zeros make exact results, ties and carries common.
  const int trailing = static_cast<int>((shape >> 4) % 72);
  if (trailing < 64 && (shape & 0x200)) significand &= ~std::uint64_t{0} << trailing;
  if (shape & 0x400) significand |= ~std::uint64_t{0} >> ((shape >> 12) % 64);  // runs of ones
  if (biased == 0)
    significand &= ~(std::uint64_t{1} << 63);
  else
    significand |= std::uint64_t{1} << 63;
  if (biased == 0x7FFF && (shape & 0x800)) significand = std::uint64_t{1} << 63;  // infinity
  return Extended::FromBits(static_cast<std::uint16_t>(sign | biased), significand);
}

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  Extended Next() {
    const std::uint64_t bits = random_();
    const std::uint64_t more = random_();
    return Canonical(static_cast<std::uint16_t>(more), bits,
                     static_cast<std::uint32_t>(more >> 16));
  }

  // A second operand placed against the first where rounding is hardest: equal or opposite
  // (cancellation), half a unit below (ties), just above or below, or far below (exponent gaps).
  Extended Against(Extended a) {
    const std::uint64_t choice = random_();
    if (!a.IsFinite() && (choice & 4)) return a.Negated();  // the same NaN, other sign
    if (!a.IsFinite() || (choice & 3) == 0) return Next();
    const std::uint64_t r = random_();
    int biased = a.BiasedExponent();
    std::uint64_t significand = a.Significand();
    std::uint16_t sign = a.SignExponent() & 0x8000;
    switch ((choice >> 2) % 6) {
      case 0:
        sign ^= 0x8000;  // cancellation
        break;
      case 1:
        biased -= static_cast<int>(64 + (r % 3));  // around half a unit of a
        significand = (std::uint64_t{1} << 63) | (r >> 60 << 59) | (r & 1);
        break;
      case 2:
        significand += (r % 5) - 2;  // neighbours
        sign ^= (choice >> 8) & 1 ? 0x8000 : 0;
        break;
      case 3:
        biased -= static_cast<int>(r % 200);  // gaps, large ones too
        sign ^= (choice >> 8) & 1 ? 0x8000 : 0;
        break;
      case 4:
        return Extended::FromBits(static_cast<std::uint16_t>((r & 0x8000) | (r % 2 ? 0 : 0x7FFF)),
                                  r % 2 ? 0 : std::uint64_t{1} << 63);  // zeros, infinities
      default:
        significand = ~std::uint64_t{0} << (r % 64);  // carries when added
        break;
    }
    if (biased < 0) biased = 0;
    if (biased == 0) significand &= ~(std::uint64_t{1} << 63);
    if (biased > 0 && biased < 0x7FFF) significand |= std::uint64_t{1} << 63;
    return Extended::FromBits(static_cast<std::uint16_t>(sign | biased), significand);
  }

  std::uint64_t Bits() { return random_(); }

 private:
  std::mt19937_64 random_;
};

}  // namespace indemnity::samples
