#include "table.h"

#include <algorithm>
#include <utility>

namespace md5_bench {
namespace {

std::string TargetText(const TTarget& target) {
  char text[32] = "";
  switch (target.Kind) {
    case TTarget::TKind::None:
      break;
    case TTarget::TKind::AtLeast:
      std::snprintf(text, sizeof text, ">= %g", target.Value);
      break;
    case TTarget::TKind::AtMost:
      std::snprintf(text, sizeof text, "<= %g", target.Value);
      break;
  }
  return text;
}

bool Meets(const TTarget& target, double value) {
  switch (target.Kind) {
    case TTarget::TKind::AtLeast:
      return value >= target.Value;
    case TTarget::TKind::AtMost:
      return value <= target.Value;
    case TTarget::TKind::None:
      break;
  }
  return true;
}

}  // namespace

TSpread SpreadOf(std::vector<double> values) {
  if (values.empty()) {
    return {};
  }
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void TTable::Add(std::string figure, const std::vector<double>& values, std::string unit,
                 TTarget target) {
  Rows.push_back({std::move(figure), SpreadOf(values), std::move(unit), target});
}

bool TTable::Print(std::FILE* out) const {
  std::size_t figureWidth = 6;
  for (const TRow& row : Rows) {
    figureWidth = std::max(figureWidth, row.Figure.size());
  }
  const int width = static_cast<int>(figureWidth);
  std::fprintf(out, "%-*s %10s %10s %10s  %-8s %s\n", width, "figure", "min", "median", "max",
               "unit", "target");
  bool allMet = true;
  for (const TRow& row : Rows) {
    std::string target = TargetText(row.Target);
    if (row.Target.Kind != TTarget::TKind::None) {
      const bool met = Meets(row.Target, row.Spread.Median);
      allMet = allMet && met;
      target += met ? "  met" : "  MISSED";
    }
    std::fprintf(out, "%-*s %10.3f %10.3f %10.3f  %-8s %s\n", width, row.Figure.c_str(),
                 row.Spread.Min, row.Spread.Median, row.Spread.Max, row.Unit.c_str(),
                 target.c_str());
  }
  return allMet;
}

}  // namespace md5_bench
