// SPDX-License-Identifier: MIT
// The long differential run: N operations of every kind against the x87, the kinds in
// parallel. Usage: extended_differential [operations per kind] [seed]
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "differential.h"

// Runs one thread for each entry of kKinds, joins them all, then prints a line per kind and
// returns 1 if any difference was counted, otherwise 0. Each thread writes only its own slots of
// differences and seconds, so they need no lock, but the joins must come before the results are
// read.
int main(int argc, char** argv) {
  using namespace indemnity::differential;
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261222;
  constexpr std::size_t kCount = std::size(kKinds);
  std::vector<std::uint64_t> differences(kCount);
  std::vector<double> seconds(kCount);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kCount; ++i)
    threads.emplace_back([&, i] {
      const auto start = std::chrono::steady_clock::now();
      // Run sets the x87 precision inside this thread, whose control word is its own.
      differences[i] = Run(kKinds[i], count, seed + i);
      seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
  for (std::thread& t : threads) t.join();
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    std::printf("%-17s %" PRIu64 " operations, %" PRIu64 " differences, %.1f s\n", Name(kKinds[i]),
                count, differences[i], seconds[i]);
    total += differences[i];
  }
  return total == 0 ? 0 : 1;
}
