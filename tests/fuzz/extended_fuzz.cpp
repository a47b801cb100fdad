// SPDX-License-Identifier: MIT
// Every operation of the software arithmetic against the hardware x87 (x86 only), on
// operands made from the fuzzer's bytes.
#include <cstdint>
#include <cstring>

#include "numeric/differential.h"
#include "require.h"

using namespace indemnity;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 36) return 0;
  std::uint16_t exponents[2];
  std::uint64_t significands[2], bits;
  std::uint32_t shapes[2];
  std::memcpy(exponents, data, 4);
  std::memcpy(significands, data + 4, 16);
  std::memcpy(shapes, data + 20, 8);
  std::memcpy(&bits, data + 28, 8);
  differential::Operands o;
  o.a = samples::Canonical(exponents[0], significands[0], shapes[0]);
  o.b = samples::Canonical(exponents[1], significands[1], shapes[1]);
  o.bits = bits;
  x87::UseExtendedPrecision();
  for (const differential::Kind kind : differential::kKinds)
    fuzz::Require(differential::Check(kind, o).empty());
  return 0;
}
