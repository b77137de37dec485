#pragma once
// The live numbers of the console's metrics page: every second at most, a
// sample of the server's counters; between two samples, each script's
// requests per second and its latency percentiles (p50, p95, p99) from the
// histogram buckets of the requests in between. The last few minutes of
// points are kept for the charts.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/app/Metrics.h"

namespace rask::server::console {

struct ScriptPoint {
  double RequestsPerSecond = 0;
  double P50 = 0, P95 = 0, P99 = 0;  // seconds
};

struct MetricsPoint {
  std::int64_t AtMillis = 0;
  std::map<std::string, ScriptPoint> Scripts;
};

// The q-quantile (0..1) of a histogram's counts (per bucket of
// Metrics::Buckets, not cumulative; `total` also counts the requests slower
// than every bucket), interpolated inside its bucket. Requests beyond the
// last bucket are reported at its bound. 0 for no requests.
double Quantile(const std::array<std::uint64_t, Metrics::Buckets.size()>& counts, std::uint64_t total,
                double q);

class MetricsSampler {
 public:
  static constexpr std::size_t MaxPoints = 300;

  // Takes a sample when the last one is at least a second old (or there is
  // none) and returns the points so far as JSON.
  std::string Json(const Metrics& metrics, std::int64_t nowMillis);
  // The step itself, for tests.
  void Sample(const std::vector<Metrics::ScriptLatency>& snapshot, std::int64_t nowMillis);
  std::vector<MetricsPoint> Points() const;

 private:
  mutable std::mutex mutex;
  std::vector<Metrics::ScriptLatency> last;
  std::int64_t lastAt = -1;
  std::deque<MetricsPoint> points;
};

}  // namespace rask::server::console
