#include "series.h"

namespace md5_bench {

void TSeries::Add(const TMeasurement& measurement) {
  MegabytesPerSecond.push_back(BytesPerRun / measurement.Seconds / 1e6);
  TicksPerByte.push_back(measurement.Ticks / BytesPerRun);
  Seconds.push_back(measurement.Seconds);
}

std::vector<double> Ratios(const std::vector<double>& numerators,
                           const std::vector<double>& denominators) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < numerators.size(); ++i) {
    ratios.push_back(numerators[i] / denominators[i]);
  }
  return ratios;
}

std::vector<double> Differences(const std::vector<double>& minuends,
                                const std::vector<double>& subtrahends, double scale) {
  std::vector<double> values;
  for (std::size_t i = 0; i < minuends.size(); ++i) {
    values.push_back((minuends[i] - subtrahends[i]) * scale);
  }
  return values;
}

}  // namespace md5_bench
