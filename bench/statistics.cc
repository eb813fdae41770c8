#include "bench/statistics.h"

#include <algorithm>
#include <cmath>

namespace {

// |sorted| ascending, |fraction| in [0, 1].
double Percentile(const std::vector<double>& sorted, double fraction) {
  const double position = fraction * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(position));
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

}  // namespace

Summary Summarize(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  Summary summary;
  summary.median = Percentile(samples, 0.5);
  summary.p10 = Percentile(samples, 0.1);
  summary.p90 = Percentile(samples, 0.9);
  summary.min = samples.front();
  summary.max = samples.back();
  return summary;
}
