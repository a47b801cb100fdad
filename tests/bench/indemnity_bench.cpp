// SPDX-License-Identifier: MIT
// The cost of the number conversions beside the standard library's nearest ones, and of a
// whole scripted run of the first worked example. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>

#include "bench/ratio_main.h"
#include "calculator/calculator_rig.h"
#include "numeric/format_free.h"
#include "numeric/format_picture.h"
#include "numeric/parse_number.h"

namespace {

using namespace indemnity;

// Both sides of each formatting ratio convert this same value.
const float kPremium = 4310.6669921875f;

void FormatFreeCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatFree(kPremium));
}
void ToCharsCall(benchmark::State& state) {
  char out[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(std::to_chars(
        out, out + sizeof out, static_cast<long double>(kPremium), std::chars_format::general, 16));
}
void FormatPictureCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatPicture("######.##", kPremium));
}
// Two fixed decimals match the two places after the point in the picture "######.##".
void ToCharsFixedCall(benchmark::State& state) {
  char out[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(std::to_chars(
        out, out + sizeof out, static_cast<long double>(kPremium), std::chars_format::fixed, 2));
}
// Reads the same text as its strtold counterpart, so that their ratio compares like with like.
void ParseNumberCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber("412345.67", 0));
}
void StrtoldCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtold("412345.67", nullptr));
}
void WholeRun(benchmark::State& state) {
  for (auto _ : state) {
    // The run uses up its scripted keys, so each pass needs a new rig, and building it is part of
    // the measured time.
    testing::Rig rig;
    // Two Enters pass the information screens, then come the four figures, and n declines the
    // print.
    rig.keys.Type("\r\r100000\r1\r0\r0\rn\r");
    benchmark::DoNotOptimize(testing::RunWhole(rig).cursor);
  }
}

BENCHMARK(FormatFreeCall);
BENCHMARK(ToCharsCall);
BENCHMARK(FormatPictureCall);
BENCHMARK(ToCharsFixedCall);
BENCHMARK(ParseNumberCall);
BENCHMARK(StrtoldCall);
BENCHMARK(WholeRun)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered functions exactly, because the reporter looks them up as
  // text and skips a pair when either is absent, as when a filter leaves one out. WholeRun has no
  // counterpart and so no ratio.
  return indemnity::bench::RunWithRatios(argc, argv,
                                         {{"FormatFreeCall", "ToCharsCall"},
                                          {"FormatPictureCall", "ToCharsFixedCall"},
                                          {"ParseNumberCall", "StrtoldCall"}});
}
