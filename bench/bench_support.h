// What the benchmark programs share: a console reporter that also keeps the
// median and the minimum real time of every benchmark, for the ratio tables
// the programs print (the minimum is the steadier figure on a shared machine).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> medians, minima;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      if (run.aggregate_name == "median") medians[name] = run.GetAdjustedRealTime();
      if (run.aggregate_name == "min") minima[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The "min" statistic for ComputeStatistics.
inline double minimum(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// How every ratio benchmark runs: real time in milliseconds, `repetitions`
// runs reported as median and minimum (with mean and spread).
inline benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b,
                                                int repetitions) {
  return b->UseRealTime()
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", minimum)
      ->Unit(benchmark::kMillisecond);
}

// A "Vm...:" line of /proc/self/status in KiB (VmRSS, VmHWM), -1 when missing.
inline long statusKiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
        line[key.size()] == ':')
      return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

}  // namespace bench_support
