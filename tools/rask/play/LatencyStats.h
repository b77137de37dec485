#pragma once
// Latency samples of one kind of request and their percentiles.

#include <cstddef>
#include <vector>

namespace rask::play {

class LatencyStats {
 public:
  void Add(double milliseconds) {
    samples.push_back(milliseconds);
    sorted = false;
  }
  std::size_t Count() const { return samples.size(); }
  // The nearest-rank percentile (p in 0..100): the smallest sample that at
  // least p percent of the samples do not exceed. 0 without samples.
  double Percentile(double p) const;
  double Max() const;
  double Mean() const;

 private:
  mutable std::vector<double> samples;
  mutable bool sorted = true;
  void Sort() const;
};

}  // namespace rask::play
