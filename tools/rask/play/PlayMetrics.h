#pragma once
// What a run measures: requests and their latency per server script, errors
// by kind, and the outcome of every flow. Filled on the demo's one thread by
// the measuring HTTP client and the players' scripts.

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

#include "platform/common/FormEncoding.h"
#include "tools/rask/play/LatencyStats.h"

namespace rask::play {

enum class ErrorKind {
  Transport,        // the request never got an HTTP answer
  HttpStatus,       // the server answered with status 400 or above
  UnexpectedReply,  // an answer the game did not expect (seen by a player's script)
};

// "transport", "http_status", "unexpected_reply".
const char* ErrorKindName(ErrorKind kind);

struct RequestMetrics {
  std::size_t Requests = 0;   // started
  std::size_t Answered = 0;   // finished with an HTTP status
  std::size_t Cancelled = 0;  // dropped by the game before an answer
  LatencyStats Latency;       // milliseconds, answered and failed requests alike
};

struct ScriptMetrics : RequestMetrics {
  // The same per request kind, for scripts that take several ("typ 3",
  // "type 99"); requests without a kind field count in the script only.
  std::map<std::string, RequestMetrics> Kinds;
};

struct FlowCounts {
  std::size_t Completed = 0;
  std::size_t Failed = 0;
  std::size_t Skipped = 0;  // not run because an earlier flow of the player failed
};

struct ErrorKey {
  ErrorKind Kind;
  std::string Script;  // "" when no request is to blame
  std::string Detail;  // "Cannot connect to destination host", "403", "status line: ..."
  bool operator<(const ErrorKey& other) const {
    return std::tie(Kind, Script, Detail) < std::tie(other.Kind, other.Script, other.Detail);
  }
};

class PlayMetrics {
 public:
  // kind: RequestKindOf the request's form, or empty.
  void RequestStarted(const std::string& script, const std::string& kind = {});
  void RequestFinished(const std::string& script, double milliseconds, const std::string& kind = {});
  void RequestCancelled(const std::string& script, const std::string& kind = {});
  void RecordError(ErrorKind kind, const std::string& script, const std::string& detail);
  void RecordFlow(const std::string& flow, bool completed);
  void RecordSkippedFlow(const std::string& flow);
  // One more of something the players did ("purchases", "coin packs credited").
  void Tally(const std::string& what);
  // A scripted press on a button of a canvas that reports its presses to
  // analytics: each should be one analytics event.
  void RecordInstrumentedPress() { ++instrumentedPresses; }
  std::size_t InstrumentedPresses() const { return instrumentedPresses; }

  const std::map<std::string, ScriptMetrics>& Scripts() const { return scripts; }
  const std::map<ErrorKey, std::size_t>& Errors() const { return errors; }
  const std::map<std::string, FlowCounts>& Flows() const { return flows; }
  const std::map<std::string, std::size_t>& Tallies() const { return tallies; }
  std::size_t ErrorCount(ErrorKind kind) const;
  std::size_t TotalRequests() const;
  std::size_t FlowsCompleted() const;
  std::size_t FlowsNotCompleted() const;

 private:
  std::map<std::string, ScriptMetrics> scripts;
  std::map<ErrorKey, std::size_t> errors;
  std::map<std::string, FlowCounts> flows;
  std::map<std::string, std::size_t> tallies;
  std::size_t instrumentedPresses = 0;
};

// The script a URL names: the last path segment without ".php" and without
// the query ("http://h/php/ke_Login.php" -> "ke_Login"); "(none)" when empty.
std::string ScriptNameOf(const std::string& url);
// The kind of a posted form: "typ N" or "type N" after the field that
// scripts taking several kinds of request read; empty for a form without one.
std::string RequestKindOf(const net::FormFields& fields);

}  // namespace rask::play
