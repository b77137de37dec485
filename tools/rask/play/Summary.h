#pragma once
// The end of a run: the summary as JSON (--json) and as the table printed on
// the terminal.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/rask/play/PlayMetrics.h"

namespace rask::play {

struct PlayerReport {
  int Player = 0;  // 1-based
  std::string Account;
  bool Succeeded = false;
  std::string FailedFlow;  // the first flow that did not complete
  std::string FailedStep;
  std::string Why;
};

struct RunSummary {
  int Players = 0;
  int PlayersSucceeded = 0;
  std::uint64_t Seed = 0;
  std::string Server;  // host path
  bool EmbeddedServer = false;
  double WallSeconds = 0.0;
  std::int64_t Ticks = 0;
  std::int64_t PeakRssKiB = 0;
  // Set when the run stopped early: what is wrong, for the player to fix.
  std::string Fatal;
  // Events the players' games sent to analytics; none when the run had no
  // shared analytics service.
  std::optional<std::size_t> AnalyticsEvents;
  std::vector<PlayerReport> FailedPlayers;  // at most a few, for the table and the JSON
  int ExitStatus = 1;
};

// 0 only when every player finished every flow, no reply was unexpected, and
// every press on a button of an instrumented canvas was one analytics event.
int ExitStatusOf(const RunSummary& summary, const PlayMetrics& metrics);

nlohmann::json SummaryJson(const RunSummary& summary, const PlayMetrics& metrics);
// The table: flows, requests and latency per script, errors by kind.
std::string SummaryTable(const RunSummary& summary, const PlayMetrics& metrics);

}  // namespace rask::play
