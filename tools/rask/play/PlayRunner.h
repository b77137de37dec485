#pragma once
// The demo's main loop: N players, each its own game process, stepped side by
// side on this thread over one shared HTTP client, until every player's
// script has finished or the run hit input that makes it pointless.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Summary.h"

namespace rask::play {

class ProgressReporter;
class TranscriptWriter;

// What one player will do: its script, how its game is installed, its account.
struct PlayerPlan {
  PlayerScript Script;
  GameSetup Setup;
  PlayerAccount Account;
  // Where the game shows its status line and which texts there are refusals.
  StatusLineWatch StatusLine;
};

// Makes the plan of player `index` (0-based) from the player's own random
// numbers (seeded from the run's seed and the index).
using Planner = std::function<PlayerPlan(int index, std::mt19937_64& random)>;

struct RunConfig {
  int Players = 20;
  std::uint64_t Seed = 1;
  std::string HostPath;
  std::string SecretKey;             // never logged
  std::string SocialSignUpPassword;  // never logged
  bool EmbeddedServer = false;
  // The players open the links mailed to them (--mailbox): a server that
  // asks new accounts to confirm their address does not end the run.
  bool PlayersReadMail = false;
  std::string ContentFolder = "content";
  std::string ProductName = "RASK";
  // Where the players' stored settings files go (one SQLite file each).
  std::filesystem::path DataFolder;
  // The client every player's game uses; the run measures it.
  std::shared_ptr<net::HttpClient> Http;
  Planner Plan;
  // The analytics service every player's game reports to; null: each game
  // keeps its own in memory, and the run counts none.
  std::shared_ptr<sdk::AnalyticsSdk> Analytics;
  // The status line's object path(s), for player 1's transcript.
  std::vector<std::string> StatusLinePaths;
  // Further objects that count as panels there (notices, overlays).
  std::vector<std::string> PanelPaths;
  TranscriptWriter* Transcript = nullptr;  // player 1's, or null
  ProgressReporter* Progress = nullptr;    // or null
  // Keep game time near real time (the command); off runs as fast as the
  // machine allows (tests, benchmarks).
  bool RealTime = true;
  float FrameSeconds = 1.0F / 30.0F;
  // New game processes started per tick, so a thousand players do not all
  // knock at once.
  int StartsPerTick = 25;
  // Log lines each engine keeps (the demo reads them as they come).
  std::size_t LogCapacity = 64;
  // Asked after every tick; true ends the run at once (an interrupt), with
  // the players' games quit and the run reported as stopped.
  std::function<bool()> ShouldStop;
  // Called after every tick (benchmarks sample memory here).
  std::function<void(const std::vector<std::unique_ptr<PlayerSession>>&)> AfterTick;
};

struct RunOutcome {
  RunSummary Summary;
  PlayMetrics Metrics;
};

RunOutcome RunPlayers(RunConfig config);

// Peak resident memory of this process so far, in KiB.
std::int64_t PeakRssKiB();

}  // namespace rask::play
