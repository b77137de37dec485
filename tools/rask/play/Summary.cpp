/*
 * Turns the outcome of a run into an exit status, a JSON document and a text table. All three read
 * the same RunSummary and PlayMetrics without changing them, so the table and the JSON agree on
 * the counts. ExitStatusOf judges the run; SummaryJson only copies the ExitStatus already stored
 * in the summary, so that has to be settled before the JSON is made. The small helpers round,
 * format and name the rows.
 */
#include "tools/rask/play/Summary.h"

#include <cstdio>
#include <map>

#include "protocol/Fields.h"

namespace rask::play {

namespace {

// Rounds to the nearest multiple of unit, for values of zero or more: 12.346 with unit 0.01 gives
// 1234.6, plus 0.5 is 1235.1, cut to 1235, so about 12.35.
double Round(double value, double unit) {
  return static_cast<double>(static_cast<std::int64_t>(value / unit + 0.5)) * unit;
}

// Holds at most 255 characters and cuts the rest. Text of unknown length, such as error details
// and failure reasons, is therefore added by the callers outside the format.
std::string Printf(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The data script's kinds by what they save, so that a reader sees at a
// glance whether every match sent its play time.
std::string KindRowName(const std::string& script, const std::string& kind) {
  using protocol::DataBaseTyp;
  // Built once, on the first call. The keys have to match the kind names in the metrics letter for
  // letter: "typ ", then the number of the enum value.
  static const std::map<std::string, const char*> DataBaseKinds = {
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::Progress)), "progress"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::PlayTime)), "play time"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::NickChange)), "nick"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::FriendList)), "friends"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::CoinsSet)), "coins"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::CoinPurchase)), "coin pack"},
      {"typ " + std::to_string(static_cast<int>(DataBaseTyp::SaveValue)), "value"},
  };
  std::string row = "  " + kind;
  // The names hold for this script only; another script's kind, or one not in the map, is shown as
  // it came.
  if (script == "ke_DataBase") {
    if (const auto named = DataBaseKinds.find(kind); named != DataBaseKinds.end()) {
      row += std::string(" ") + named->second;
    }
  }
  return row;
}

nlohmann::json LatencyJson(const LatencyStats& latency) {
  return {{"p50", Round(latency.Percentile(50), 0.01)},
          {"p95", Round(latency.Percentile(95), 0.01)},
          {"p99", Round(latency.Percentile(99), 0.01)},
          {"max", Round(latency.Max(), 0.01)}};
}

// The name is padded to 20 columns but not cut, so a longer one pushes its numbers to the right.
std::string LatencyRow(const std::string& name, const RequestMetrics& metrics) {
  return Printf("%-20s %9zu %9.1f %9.1f %9.1f %9.1f\n", name.c_str(), metrics.Requests,
                metrics.Latency.Percentile(50), metrics.Latency.Percentile(95),
                metrics.Latency.Percentile(99), metrics.Latency.Max());
}

}  // namespace

int ExitStatusOf(const RunSummary& summary, const PlayMetrics& metrics) {
  // Each condition can fail the run alone. No players at all is a failure, and so is a mismatch
  // such as 41 presses against 40 events; when AnalyticsEvents is unset that comparison is left
  // out.
  const bool clean = summary.Fatal.empty() && summary.Players > 0 &&
                     summary.PlayersSucceeded == summary.Players && metrics.FlowsNotCompleted() == 0 &&
                     metrics.ErrorCount(ErrorKind::UnexpectedReply) == 0 &&
                     (!summary.AnalyticsEvents || *summary.AnalyticsEvents == metrics.InstrumentedPresses());
  return clean ? 0 : 1;
}

nlohmann::json SummaryJson(const RunSummary& summary, const PlayMetrics& metrics) {
  nlohmann::json doc;
  doc["players"] = summary.Players;
  doc["playersSucceeded"] = summary.PlayersSucceeded;
  doc["seed"] = summary.Seed;
  doc["server"] = summary.Server;
  doc["embeddedServer"] = summary.EmbeddedServer;
  doc["wallSeconds"] = Round(summary.WallSeconds, 0.001);
  doc["ticks"] = summary.Ticks;
  doc["peakRssKiB"] = summary.PeakRssKiB;
  doc["exitStatus"] = summary.ExitStatus;
  // null means no fatal error, so a reader of the JSON need not test for an empty string.
  doc["fatal"] = summary.Fatal.empty() ? nlohmann::json(nullptr) : nlohmann::json(summary.Fatal);

  // Made as an object, so a run without flows gives {} instead of the null of a default json
  // value.
  nlohmann::json flows = nlohmann::json::object();
  for (const auto& [name, counts] : metrics.Flows()) {
    flows[name] = {{"completed", counts.Completed}, {"failed", counts.Failed}, {"skipped", counts.Skipped}};
  }
  doc["flows"] = flows;
  doc["flowsCompleted"] = metrics.FlowsCompleted();
  doc["flowsNotCompleted"] = metrics.FlowsNotCompleted();
  nlohmann::json tallies = nlohmann::json::object();
  for (const auto& [what, count] : metrics.Tallies()) tallies[what] = count;
  doc["tallies"] = tallies;

  nlohmann::json scripts = nlohmann::json::object();
  for (const auto& [name, script] : metrics.Scripts()) {
    scripts[name] = {{"requests", script.Requests},
                     {"answered", script.Answered},
                     {"cancelled", script.Cancelled},
                     {"latencyMs", LatencyJson(script.Latency)}};
    // A script without kinds gets no "kinds" key at all.
    if (script.Kinds.empty()) continue;
    nlohmann::json kinds = nlohmann::json::object();
    for (const auto& [kind, ofKind] : script.Kinds) {
      kinds[kind] = {{"requests", ofKind.Requests},
                     {"answered", ofKind.Answered},
                     {"cancelled", ofKind.Cancelled},
                     {"latencyMs", LatencyJson(ofKind.Latency)}};
    }
    scripts[name]["kinds"] = std::move(kinds);
  }
  doc["scripts"] = scripts;
  doc["requests"] = metrics.TotalRequests();

  // These totals are written even when they are zero; the errors array below breaks errors down by
  // script and detail.
  nlohmann::json byKind = {{"transport", metrics.ErrorCount(ErrorKind::Transport)},
                           {"http_status", metrics.ErrorCount(ErrorKind::HttpStatus)},
                           {"unexpected_reply", metrics.ErrorCount(ErrorKind::UnexpectedReply)}};
  doc["errorsByKind"] = byKind;
  nlohmann::json errors = nlohmann::json::array();
  for (const auto& [key, count] : metrics.Errors()) {
    errors.push_back({{"kind", ErrorKindName(key.Kind)},
                      {"script", key.Script},
                      {"detail", key.Detail},
                      {"count", count}});
  }
  doc["errors"] = errors;

  nlohmann::json failed = nlohmann::json::array();
  for (const auto& player : summary.FailedPlayers) {
    failed.push_back({{"player", player.Player},
                      {"account", player.Account},
                      {"flow", player.FailedFlow},
                      {"step", player.FailedStep},
                      {"why", player.Why}});
  }
  doc["failedPlayers"] = failed;
  // null tells that there is no count of events, which is different from a count of 0.
  doc["analyticsEvents"] =
      summary.AnalyticsEvents ? nlohmann::json(*summary.AnalyticsEvents) : nlohmann::json(nullptr);
  doc["instrumentedPresses"] = metrics.InstrumentedPresses();
  return doc;
}

std::string SummaryTable(const RunSummary& summary, const PlayMetrics& metrics) {
  std::string out;
  out += Printf("\n%d players, %d finished every flow, in %.1f s (server %s%s)\n", summary.Players,
                summary.PlayersSucceeded, summary.WallSeconds, summary.Server.c_str(),
                summary.EmbeddedServer ? ", embedded" : "");

  out += Printf("\n%-28s %10s %10s %10s\n", "flow", "completed", "failed", "skipped");
  for (const auto& [name, counts] : metrics.Flows()) {
    out += Printf("%-28s %10zu %10zu %10zu\n", name.c_str(), counts.Completed, counts.Failed, counts.Skipped);
  }

  // The blank line belongs to the tallies, so without any it is left out too.
  if (!metrics.Tallies().empty()) out += "\n";
  for (const auto& [what, count] : metrics.Tallies()) out += Printf("%-28s %10zu\n", what.c_str(), count);

  out +=
      Printf("\n%-20s %9s %9s %9s %9s %9s\n", "script", "requests", "p50 ms", "p95 ms", "p99 ms", "max ms");
  for (const auto& [name, script] : metrics.Scripts()) {
    out += LatencyRow(name, script);
    // Each script's total comes first and its kinds follow, indented by KindRowName.
    for (const auto& [kind, ofKind] : script.Kinds) out += LatencyRow(KindRowName(name, kind), ofKind);
  }

  out += Printf("\nerrors: %zu transport, %zu HTTP status, %zu unexpected replies\n",
                metrics.ErrorCount(ErrorKind::Transport), metrics.ErrorCount(ErrorKind::HttpStatus),
                metrics.ErrorCount(ErrorKind::UnexpectedReply));
  for (const auto& [key, count] : metrics.Errors()) {
    // An empty script name is shown as a dash to keep the columns in place; Detail is added
    // outside Printf, whose limit could cut it.
    out += Printf("  %-16s %-18s %6zu  ", ErrorKindName(key.Kind),
                  key.Script.empty() ? "-" : key.Script.c_str(), count) +
           key.Detail + "\n";
  }
  if (summary.AnalyticsEvents) {
    out += Printf("analytics: %zu events for %zu button presses on instrumented canvases\n",
                  *summary.AnalyticsEvents, metrics.InstrumentedPresses());
  }
  for (const auto& player : summary.FailedPlayers) {
    // Only the player's number and account go through Printf; the free text is appended whole.
    out += Printf("player %d (%s): ", player.Player, player.Account.c_str()) + player.FailedFlow +
           " failed at \"" + player.FailedStep + "\": " + player.Why + "\n";
  }
  return out;
}

}  // namespace rask::play
