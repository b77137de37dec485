// The console's live numbers: rates and percentiles between two samples of
// the server's counters.

#include <gtest/gtest.h>

#include "server/console/MetricsSampler.h"

namespace rask::server::console {
namespace {

// Checks Quantile on hand-made histograms, then feeds MetricsSampler growing counters and looks at
// the points it derives. Latency builds one script's histogram from bucket and count pairs;
// requests slower than every bucket enter the total but no bucket. Samples must come in time
// order, since a point is the difference from the sample before.
Metrics::ScriptLatency Latency(const std::string& script,
                               std::vector<std::pair<std::size_t, std::uint64_t>> at,
                               std::uint64_t slower = 0) {
  Metrics::ScriptLatency latency{script, slower, 0, {}};
  for (const auto& [bucket, count] : at) {
    latency.Counts[bucket] += count;
    latency.Count += count;
  }
  return latency;
}

TEST(MetricsSamplerTest, QuantilesInterpolateInsideTheirBucket) {
  // Buckets 0..1 ms (index 1 bound 0.001) and 1..2.5 ms (index 2).
  const auto h = Latency("s", {{1, 50}, {2, 50}});
  // Of 100 requests, rank 50 is the last one in bucket 1, which gives exactly that bucket's upper
  // bound.
  EXPECT_DOUBLE_EQ(Quantile(h.Counts, h.Count, 0.5), 0.001);
  // Rank 75 lies 25 of 50 into bucket 2: 0.001 + 0.5 * 0.0015 = 0.00175.
  EXPECT_NEAR(Quantile(h.Counts, h.Count, 0.75), 0.00175, 1e-9);
  EXPECT_DOUBLE_EQ(Quantile(h.Counts, h.Count, 1.0), 0.0025);
  EXPECT_DOUBLE_EQ(Quantile(h.Counts, 0, 0.5), 0) << "no requests";
  const auto slow = Latency("s", {{0, 1}}, 9);
  EXPECT_DOUBLE_EQ(Quantile(slow.Counts, slow.Count, 0.99), Metrics::Buckets.back())
      << "slower than every bucket: its last bound";
}

TEST(MetricsSamplerTest, RatesAndPercentilesCountOnlyTheRequestsBetweenSamples) {
  MetricsSampler sampler;
  sampler.Sample({Latency("ke_Login", {{9, 1000}})}, 10'000);  // a slow past: 0.25-0.5 s
  EXPECT_TRUE(sampler.Points().empty()) << "one sample gives no rate";
  // The counters are cumulative, so the old 1000 appear again. The difference is 40 sign-ins in 2
  // seconds, or 20 per second.
  sampler.Sample({Latency("ke_Login", {{9, 1000}, {1, 40}}), Latency("ke_Init", {{0, 2}})}, 12'000);
  const auto points = sampler.Points();
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0].AtMillis, 12'000);
  const ScriptPoint login = points[0].Scripts.at("ke_Login");
  EXPECT_DOUBLE_EQ(login.RequestsPerSecond, 20.0);
  EXPECT_LE(login.P99, 0.001) << "the old slow requests are not in this point";
  EXPECT_DOUBLE_EQ(points[0].Scripts.at("ke_Init").RequestsPerSecond, 1.0)
      << "a script new since the last sample";
  // The clock goes on from 13,000 so that time keeps rising; old points must drop out once the
  // maximum is reached.
  for (int i = 0; i < 400; ++i) sampler.Sample({}, 13'000 + i * 1000);
  EXPECT_EQ(sampler.Points().size(), MetricsSampler::MaxPoints);
}

}  // namespace
}  // namespace rask::server::console
