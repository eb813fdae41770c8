#ifndef BENCH_STATISTICS_H_
#define BENCH_STATISTICS_H_

#include <vector>

struct Summary {
  double median = 0;
  double p10 = 0;
  double p90 = 0;
  double min = 0;
  double max = 0;
};

// Percentiles interpolate between the nearest ranks; the median of an even count is the mean of
// the middle two. |samples| must not be empty.
Summary Summarize(std::vector<double> samples);

#endif  // BENCH_STATISTICS_H_
