// The benchmark's output: one row per figure, each summarised over the rounds
// as min / median / max, with its unit and, where there is one, its target.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace md5_bench {

// A bound the median of a figure should meet.
struct TTarget {
  enum class TKind { None, AtLeast, AtMost };
  TKind Kind = TKind::None;
  double Value = 0;

  static TTarget AtLeast(double value) { return {TKind::AtLeast, value}; }
  static TTarget AtMost(double value) { return {TKind::AtMost, value}; }
};

struct TSpread {
  double Min = 0;
  double Median = 0;
  double Max = 0;
};

// Min, median (the upper middle one for an even count) and max; all 0 when
// there are no values.
TSpread SpreadOf(std::vector<double> values);

class TTable {
 public:
  // `values` holds one value per round.
  void Add(std::string figure, const std::vector<double>& values, std::string unit,
           TTarget target = {});

  // Writes the rows in the order added. Returns false when a median misses
  // its target.
  bool Print(std::FILE* out) const;

 private:
  struct TRow {
    std::string Figure;
    TSpread Spread;
    std::string Unit;
    TTarget Target;
  };
  std::vector<TRow> Rows;
};

}  // namespace md5_bench
