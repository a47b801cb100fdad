// SPDX-License-Identifier: MIT
// A benchmark program's main that also prints, after the usual table, the ratio of the CPU
// time of each of our benchmarks to the one it is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace indemnity::bench {

using Pairs = std::vector<std::pair<std::string, std::string>>;  // ours, the reference

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(Pairs pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [ours, reference] : pairs_)
      if (cpu_.count(ours) && cpu_.count(reference) && cpu_[reference] > 0)
        std::printf("%s / %s: %.2f\n", ours.c_str(), reference.c_str(),
                    cpu_[ours] / cpu_[reference]);
  }

 private:
  Pairs pairs_;
  std::map<std::string, double> cpu_;
};

inline int RunWithRatios(int argc, char** argv, Pairs pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace indemnity::bench
