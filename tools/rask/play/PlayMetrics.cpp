/*
 * Keeps the counters of a run in maps keyed by script, error, flow or tally name, where the first
 * mention of a key creates its entry at zero. Recording methods only add to them, and the totals
 * are summed afresh on each call. Two free functions derive the script and kind keys from a
 * request's URL and form fields.
 */
#include "tools/rask/play/PlayMetrics.h"

#include "protocol/Fields.h"

namespace rask::play {

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Transport:
      return "transport";
    case ErrorKind::HttpStatus:
      return "http_status";
    case ErrorKind::UnexpectedReply:
      return "unexpected_reply";
  }
  return "unknown";
}

void PlayMetrics::RequestStarted(const std::string& script, const std::string& kind) {
  ScriptMetrics& metrics = scripts[script];
  ++metrics.Requests;
  // A request with a kind is counted twice on purpose: in the script's own figures and under its
  // kind.
  if (!kind.empty()) ++metrics.Kinds[kind].Requests;
}

void PlayMetrics::RequestFinished(const std::string& script, double milliseconds, const std::string& kind) {
  ScriptMetrics& metrics = scripts[script];
  ++metrics.Answered;
  metrics.Latency.Add(milliseconds);
  if (kind.empty()) return;
  RequestMetrics& ofKind = metrics.Kinds[kind];
  ++ofKind.Answered;
  ofKind.Latency.Add(milliseconds);
}

void PlayMetrics::RequestCancelled(const std::string& script, const std::string& kind) {
  ScriptMetrics& metrics = scripts[script];
  // No latency sample is added, so cancelled requests do not affect the percentiles.
  ++metrics.Cancelled;
  if (!kind.empty()) ++metrics.Kinds[kind].Cancelled;
}

void PlayMetrics::RecordError(ErrorKind kind, const std::string& script, const std::string& detail) {
  // The detail is part of the key, so 403 and 404 from one script are counted apart.
  ++errors[ErrorKey{kind, script, detail}];
}

void PlayMetrics::RecordFlow(const std::string& flow, bool completed) {
  FlowCounts& counts = flows[flow];
  if (completed) {
    ++counts.Completed;
  } else {
    ++counts.Failed;
  }
}

void PlayMetrics::RecordSkippedFlow(const std::string& flow) { ++flows[flow].Skipped; }

void PlayMetrics::Tally(const std::string& what) { ++tallies[what]; }

std::size_t PlayMetrics::ErrorCount(ErrorKind kind) const {
  std::size_t total = 0;
  for (const auto& [key, count] : errors) {
    if (key.Kind == kind) total += count;
  }
  return total;
}

std::size_t PlayMetrics::TotalRequests() const {
  std::size_t total = 0;
  // Only the script figures are summed; adding those in Kinds would count requests twice.
  for (const auto& [name, metrics] : scripts) total += metrics.Requests;
  return total;
}

std::size_t PlayMetrics::FlowsCompleted() const {
  std::size_t total = 0;
  for (const auto& [name, counts] : flows) total += counts.Completed;
  return total;
}

std::size_t PlayMetrics::FlowsNotCompleted() const {
  std::size_t total = 0;
  for (const auto& [name, counts] : flows) total += counts.Failed + counts.Skipped;
  return total;
}

std::string ScriptNameOf(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  if (const auto scheme = path.find("://"); scheme != std::string::npos) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  const auto last = path.find_last_of('/');
  std::string name = last == std::string::npos ? path : path.substr(last + 1);
  constexpr std::string_view Php = ".php";
  // The strict comparison leaves a segment that is just ".php" as it is, instead of emptying it.
  if (name.size() > Php.size() && name.compare(name.size() - Php.size(), Php.size(), Php) == 0) {
    name.resize(name.size() - Php.size());
  }
  return name.empty() ? "(none)" : name;
}

std::string RequestKindOf(const net::FormFields& fields) {
  // Typ is tried first, so it wins when a form carries both fields.
  for (const std::string_view name : {protocol::field::Typ, protocol::field::Type}) {
    if (auto value = net::FieldValue(fields, name)) return std::string(name) + " " + *value;
  }
  return {};
}

}  // namespace rask::play
