#pragma once
// Request counters and latency histograms in the Prometheus text format,
// served on a separate loopback port. Recording is thread-safe and cheap
// (one short lock per request).

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rask::server {

class Metrics {
 public:
  // One finished request: `script` is the script name ("ke_Login", or
  // "unknown" for paths that name none), `result` the reply's token or code.
  void Record(std::string_view script, std::string_view result, int status, double seconds, bool storeError);

  // The text exposition (version 0.0.4) of everything recorded so far.
  std::string Render() const;

  static constexpr std::array<double, 12> Buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

  // Each script's latency so far, for the operator console's charts.
  struct ScriptLatency {
    std::string Script;
    std::uint64_t Count = 0;  // every request, the slower-than-all-buckets ones too
    double Sum = 0;
    std::array<std::uint64_t, Buckets.size()> Counts{};  // per bucket of Buckets, not cumulative
  };
  std::vector<ScriptLatency> LatencySnapshot() const;

 private:
  struct Histogram {
    std::array<std::uint64_t, Buckets.size()> counts{};  // not cumulative; Render sums them
    std::uint64_t count = 0;
    double sum = 0;
  };
  // Keys are "script\tresult" and "script\tstatus", looked up without
  // allocating (a per-thread key buffer and transparent comparison).
  mutable std::mutex mutex;
  std::map<std::string, std::uint64_t, std::less<>> requests;
  std::map<std::string, std::uint64_t, std::less<>> statuses;
  std::map<std::string, Histogram, std::less<>> latency;  // by script
  std::uint64_t storeErrors = 0;
  std::uint64_t rateLimited = 0;
};

}  // namespace rask::server
