/*
 * Computes summary figures over collected samples and sorts them only when a query needs order.
 * Adding a sample clears the sorted flag, and the next percentile or maximum sorts in place, so
 * const queries do change the mutable members.
 */
#include "tools/rask/play/LatencyStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace rask::play {

void LatencyStats::Sort() const {
  if (!sorted) {
    std::sort(samples.begin(), samples.end());
    sorted = true;
  }
}

double LatencyStats::Percentile(double p) const {
  if (samples.empty()) return 0.0;
  Sort();
  const double clamped = std::clamp(p, 0.0, 100.0);
  // Rank ceil(p/100 * n), 1-based; p = 0 takes the smallest sample.
  const double rank = std::ceil(clamped / 100.0 * static_cast<double>(samples.size()));
  // With 5 samples, p = 50 gives rank 3 and index 2, the middle one.
  const auto index = rank < 1.0 ? std::size_t{0} : static_cast<std::size_t>(rank) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

double LatencyStats::Max() const {
  if (samples.empty()) return 0.0;
  Sort();
  return samples.back();
}

double LatencyStats::Mean() const {
  if (samples.empty()) return 0.0;
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

}  // namespace rask::play
