// A contender's figures over the rounds of a benchmark: one value per round,
// which the table summarises as min / median / max.
#pragma once

#include <vector>

#include "timing.h"

namespace md5_bench {

// One contender, every run over the same number of bytes.
class TSeries {
 public:
  explicit TSeries(double bytesPerRun) : BytesPerRun(bytesPerRun) {}

  void Add(const TMeasurement& measurement);

  std::vector<double> MegabytesPerSecond;
  std::vector<double> TicksPerByte;
  std::vector<double> Seconds;

 private:
  double BytesPerRun;
};

// Round by round, numerators[i] / denominators[i]: the ratio of two contenders
// measured in the same round.
std::vector<double> Ratios(const std::vector<double>& numerators,
                           const std::vector<double>& denominators);

// Round by round, (minuends[i] - subtrahends[i]) * scale.
std::vector<double> Differences(const std::vector<double>& minuends,
                                const std::vector<double>& subtrahends, double scale);

}  // namespace md5_bench
