#pragma once
// The crash-and-restart campaign: four players' mixed write load on one
// `rask serve`, stopped with a signal at a random moment; after each stop the
// store is checked against every player's model.

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "reliability/CampaignServer.h"
#include "reliability/PlayerLoad.h"
#include "reliability/StoreView.h"

namespace rask::testing {

struct CrashFigures {
  int Cycles = 0;
  std::int64_t Acknowledged = 0;
  std::int64_t Unanswered = 0;
  std::int64_t Failures = 0;
  int FailedRestarts = 0;
};

class CrashCampaign {
 public:
  static constexpr int Players = 4;

  // serverOptions follow the test options at every start (a store of one's
  // own: "--db" and its URL); view opens the store for a check.
  CrashCampaign(unsigned seed, std::vector<std::string> serverOptions,
                std::function<std::unique_ptr<StoreView>(const CampaignServer&)> view);

  // Starts the server and registers the players.
  bool Setup();
  // Starts the server again on the same store.
  bool Restart() { return server.Start(serverOptions); }
  // Runs the load and stops the server with `signal` after killAfter;
  // returns the server's waitpid status.
  int LoadAndStop(std::chrono::milliseconds killAfter, int signal = SIGKILL);
  // The store against the models (and its own consistency check); the
  // failures, empty when it holds.
  std::vector<std::string> Check();
  // Cycles of restart, load, SIGKILL and check, each failure reported through
  // report; stops early after many failures.
  CrashFigures Run(int cycles, const std::function<void(int cycle, const std::string&)>& report);

  CampaignServer server;

 private:
  std::vector<std::string> serverOptions;
  std::function<std::unique_ptr<StoreView>(const CampaignServer&)> view;
  std::vector<PlayerLoad> players{Players};
  std::mt19937 random;
};

}  // namespace rask::testing
