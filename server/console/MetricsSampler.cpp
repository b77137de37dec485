/*
 * Turns running request counters into points for the metrics charts. Json takes a new snapshot
 * when one is due, Sample subtracts the previous snapshot to get what happened in between, and
 * Quantile reads percentiles from those differences. Sampling happens only on such calls, so a
 * point covers the whole time since the sample before it.
 */
#include "server/console/MetricsSampler.h"

#include <nlohmann/json.hpp>

namespace rask::server::console {

double Quantile(const std::array<std::uint64_t, Metrics::Buckets.size()>& counts, std::uint64_t total,
                double q) {
  if (total == 0) return 0;
  // With counts 4 and 6, total 10 and q 0.5, the rank is 5. The first bucket reaches only 4, so
  // the result lies one sixth of the way from the first bound to the second.
  const double rank = q * static_cast<double>(total);
  double below = 0;
  double lower = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double inBucket = static_cast<double>(counts[i]);
    // Skipping empty buckets also keeps the division below from dividing by zero.
    if (inBucket > 0 && below + inBucket >= rank) {
      const double fraction = (rank - below) / inBucket;
      return lower + fraction * (Metrics::Buckets[i] - lower);
    }
    below += inBucket;
    lower = Metrics::Buckets[i];
  }
  return Metrics::Buckets.back();
}

void MetricsSampler::Sample(const std::vector<Metrics::ScriptLatency>& snapshot, std::int64_t nowMillis) {
  const std::lock_guard lock(mutex);
  // The first sample only sets the baseline and adds no point; neither does one whose clock has
  // not advanced.
  if (lastAt >= 0 && nowMillis > lastAt) {
    const double seconds = static_cast<double>(nowMillis - lastAt) / 1000.0;
    MetricsPoint point{nowMillis, {}};
    for (const auto& now : snapshot) {
      // A script absent from the previous snapshot keeps its full counts. Otherwise, going from 40
      // to 100 requests in 2 seconds gives 30 per second.
      Metrics::ScriptLatency delta = now;
      for (const auto& before : last) {
        if (before.Script != now.Script) continue;
        delta.Count -= before.Count;
        for (std::size_t i = 0; i < delta.Counts.size(); ++i) delta.Counts[i] -= before.Counts[i];
      }
      point.Scripts[now.Script] = {
          static_cast<double>(delta.Count) / seconds, Quantile(delta.Counts, delta.Count, 0.50),
          Quantile(delta.Counts, delta.Count, 0.95), Quantile(delta.Counts, delta.Count, 0.99)};
    }
    points.push_back(std::move(point));
    if (points.size() > MaxPoints) points.pop_front();
  }
  last = snapshot;
  lastAt = nowMillis;
}

std::vector<MetricsPoint> MetricsSampler::Points() const {
  const std::lock_guard lock(mutex);
  return {points.begin(), points.end()};
}

std::string MetricsSampler::Json(const Metrics& metrics, std::int64_t nowMillis) {
  bool due = false;
  {
    // The lock ends with this block because Sample and Points take the same mutex, which is not
    // recursive.
    const std::lock_guard lock(mutex);
    due = lastAt < 0 || nowMillis - lastAt >= 1000;
  }
  if (due) Sample(metrics.LatencySnapshot(), nowMillis);
  nlohmann::json out = {{"points", nlohmann::json::array()}};
  for (const auto& point : Points()) {
    nlohmann::json scripts = nlohmann::json::object();
    for (const auto& [script, values] : point.Scripts) {
      scripts[script] = {
          {"rps", values.RequestsPerSecond}, {"p50", values.P50}, {"p95", values.P95}, {"p99", values.P99}};
    }
    out["points"].push_back({{"t", point.AtMillis}, {"scripts", std::move(scripts)}});
  }
  // Script names come from request paths: dump() escapes them, and invalid
  // UTF-8 is replaced rather than thrown over.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rask::server::console
