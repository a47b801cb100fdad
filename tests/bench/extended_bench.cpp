// SPDX-License-Identifier: MIT
// The software number type's operations beside the hardware x87's (x86 only): each x87
// operation is one instruction between a clear and a read of its status word, as the
// fault bookkeeping needs. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/ratio_main.h"
#include "numeric/differential.h"
#include "numeric/extended.h"

namespace {

using namespace indemnity;

// Ordinary operands: amounts, counts and rates as the calculator meets them.
const std::array<Extended, 8> kOperands = {Extended(4310.6669921875f),
                                           Extended(3.0f),
                                           Extended(52.299999237060546875f),
                                           Extended(0.1),
                                           Extended(83333.3359375f),
                                           Extended(10000.0f),
                                           Extended(1000.0f),
                                           Extended(-12.345f)};

template <typename Operation>
void Binary(benchmark::State& state, Operation operation) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation(kOperands[i % 8], kOperands[(i + 3) % 8]));
    ++i;
  }
}

void SoftAdd(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return Add(a, b); });
}
void SoftMultiply(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return Multiply(a, b); });
}
void SoftDivide(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return Divide(a, b); });
}
void SoftStore(benchmark::State& s) {
  Binary(s, [](Extended a, Extended) { return ToSingle(a); });
}
BENCHMARK(SoftAdd);
BENCHMARK(SoftMultiply);
BENCHMARK(SoftDivide);
BENCHMARK(SoftStore);

#ifdef INDEMNITY_HAVE_X87
void X87Add(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return x87::Binary(x87::Op::kAdd, a, b); });
}
void X87Multiply(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return x87::Binary(x87::Op::kMultiply, a, b); });
}
void X87Divide(benchmark::State& s) {
  Binary(s, [](Extended a, Extended b) { return x87::Binary(x87::Op::kDivide, a, b); });
}
void X87Store(benchmark::State& s) {
  Binary(s, [](Extended a, Extended) { return x87::ToSingle(a); });
}
BENCHMARK(X87Add);
BENCHMARK(X87Multiply);
BENCHMARK(X87Divide);
BENCHMARK(X87Store);
#endif

}  // namespace

int main(int argc, char** argv) {
  return indemnity::bench::RunWithRatios(argc, argv,
                                         {{"SoftAdd", "X87Add"},
                                          {"SoftMultiply", "X87Multiply"},
                                          {"SoftDivide", "X87Divide"},
                                          {"SoftStore", "X87Store"}});
}
