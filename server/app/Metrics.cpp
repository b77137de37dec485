/*
 * Keeps running totals of answered requests in maps behind one mutex and hands them out as text or
 * as a snapshot. Record files a request under two tab-joined keys and in its script's histogram;
 * Render splits the keys again and adds up the buckets while printing. Both readers hold the same
 * mutex as Record, so each output shows all counters at a single moment.
 */
#include "server/app/Metrics.h"

#include <cstdio>

namespace rask::server {

namespace {
// Label values come from our own script names and result labels, but a
// malformed path could put anything into "script": escape as the format asks.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}
}  // namespace

namespace {
// Searches with the view first, so a std::string is built only for a new key, whose value starts
// at zero. The caller must hold the mutex. Later insertions leave the returned reference valid, as
// std::map nodes do not move.
template <class Map>
typename Map::mapped_type& Slot(Map& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) {
    it = map.emplace(std::string(key), typename Map::mapped_type{}).first;
  }
  return it->second;
}
}  // namespace

void Metrics::Record(std::string_view script, std::string_view result, int status, double seconds,
                     bool storeError) {
  thread_local std::string resultKey;
  thread_local std::string statusKey;
  // Both keys are built before the lock is taken, which keeps the string work out of the critical
  // section.
  resultKey.assign(script).append("\t").append(result);
  statusKey.assign(script).append("\t").append(std::to_string(status));
  const std::lock_guard lock(mutex);
  ++Slot(requests, resultKey);
  ++Slot(statuses, statusKey);
  Histogram& h = Slot(latency, script);
  for (std::size_t i = 0; i < Buckets.size(); ++i) {
    // The first bound that is not below the time takes the count: 0.003 s goes to the 0.005 bucket
    // alone. A request slower than 2.5 s enters no bucket and shows only in count and sum.
    if (seconds <= Buckets[i]) {
      ++h.counts[i];
      break;
    }
  }
  ++h.count;
  h.sum += seconds;
  if (storeError) {
    ++storeErrors;
  }
  if (result == "rate_limited") {
    ++rateLimited;
  }
}

std::vector<Metrics::ScriptLatency> Metrics::LatencySnapshot() const {
  const std::lock_guard lock(mutex);
  std::vector<ScriptLatency> out;
  out.reserve(latency.size());
  for (const auto& [script, h] : latency) out.push_back({script, h.count, h.sum, h.counts});
  return out;
}

std::string Metrics::Render() const {
  const std::lock_guard lock(mutex);
  std::string out;
  out += "# HELP rask_requests_total Requests answered, by script and result token or code.\n";
  out += "# TYPE rask_requests_total counter\n";
  for (const auto& [key, value] : requests) {
    const auto tab = key.find('\t');
    out += "rask_requests_total{script=\"" + Escape(key.substr(0, tab)) + "\",result=\"" +
           Escape(key.substr(tab + 1)) + "\"} " + std::to_string(value) + "\n";
  }
  out += "# HELP rask_responses_total Responses by script and HTTP status.\n";
  out += "# TYPE rask_responses_total counter\n";
  for (const auto& [key, value] : statuses) {
    const auto tab = key.find('\t');
    out += "rask_responses_total{script=\"" + Escape(key.substr(0, tab)) + "\",status=\"" +
           key.substr(tab + 1) + "\"} " + std::to_string(value) + "\n";
  }
  out += "# HELP rask_request_duration_seconds Time from the complete request to the reply, by script.\n";
  out += "# TYPE rask_request_duration_seconds histogram\n";
  for (const auto& [script, h] : latency) {
    // Prometheus expects cumulative buckets: counts of 2, 3 and 0 print as 2, 5 and 5. The +Inf
    // line takes h.count, which includes the requests above the last bound.
    std::uint64_t cumulative = 0;
    const std::string label = Escape(script);
    for (std::size_t i = 0; i < Buckets.size(); ++i) {
      cumulative += h.counts[i];
      out += "rask_request_duration_seconds_bucket{script=\"" + label + "\",le=\"" + Number(Buckets[i]) +
             "\"} " + std::to_string(cumulative) + "\n";
    }
    out += "rask_request_duration_seconds_bucket{script=\"" + label + "\",le=\"+Inf\"} " +
           std::to_string(h.count) + "\n";
    out += "rask_request_duration_seconds_sum{script=\"" + label + "\"} " + Number(h.sum) + "\n";
    out += "rask_request_duration_seconds_count{script=\"" + label + "\"} " + std::to_string(h.count) + "\n";
  }
  out += "# HELP rask_store_errors_total Requests that failed because the store reported an error.\n";
  out += "# TYPE rask_store_errors_total counter\n";
  out += "rask_store_errors_total " + std::to_string(storeErrors) + "\n";
  out += "# HELP rask_rate_limited_total Requests refused by a rate limit.\n";
  out += "# TYPE rask_rate_limited_total counter\n";
  out += "rask_rate_limited_total " + std::to_string(rateLimited) + "\n";
  return out;
}

}  // namespace rask::server
