/*
 * Drives four player models against one server process through repeated kills. Setup starts the
 * server and registers the accounts; a cycle is then load, signal, and a check of the stopped
 * server's store through the view. The models carry over from cycle to cycle, so each check also
 * settles them before the next load starts.
 */
#include "reliability/CrashCampaign.h"

#include <atomic>
#include <set>
#include <thread>

namespace rask::testing {

CrashCampaign::CrashCampaign(unsigned seed, std::vector<std::string> options,
                             std::function<std::unique_ptr<StoreView>(const CampaignServer&)> openView)
    : serverOptions(std::move(options)), view(std::move(openView)), random(seed) {}

bool CrashCampaign::Setup() {
  if (!server.Start(serverOptions)) return false;
  for (int p = 0; p < Players; ++p) {
    if (!players[static_cast<std::size_t>(p)].Register(server, "player" + std::to_string(p))) return false;
  }
  return true;
}

int CrashCampaign::LoadAndStop(std::chrono::milliseconds killAfter, int signal) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int p = 0; p < Players; ++p) {
    // The capture draws the seed in the launching thread, before the new thread runs, so the
    // campaign's generator is never used by two threads at once.
    threads.emplace_back([this, p, &stop, seed = random()] {
      std::mt19937 own(seed);
      players[static_cast<std::size_t>(p)].Run(server, own, stop);
    });
  }
  std::this_thread::sleep_for(killAfter);
  const int status = server.Stop(signal);
  // Set only after the server was stopped, so that the signal can hit requests in flight. The
  // joins must finish before Check reads the models, which have no lock.
  stop = true;
  for (auto& thread : threads) thread.join();
  return status;
}

std::vector<std::string> CrashCampaign::Check() {
  const auto store = view(server);
  std::vector<std::string> failures;
  const std::string integrity = store->IntegrityCheck();
  if (integrity != "ok") failures.push_back("integrity check: " + integrity);
  // One read of every name for all players: the registrations pile up.
  std::set<std::string> names;
  if (auto rows = store->Rows("SELECT name FROM accounts")) {
    for (auto& row : *rows) names.insert(std::move(row.front()));
  } else {
    failures.push_back("the accounts cannot be read");
  }
  for (auto& player : players) {
    auto found = player.CheckAndSettle(*store, names);
    failures.insert(failures.end(), found.begin(), found.end());
  }
  return failures;
}

CrashFigures CrashCampaign::Run(int cycles, const std::function<void(int, const std::string&)>& report) {
  CrashFigures figures;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Cycle 0 runs on the server Setup started. A failed restart ends the campaign without
    // counting the cycle.
    if (cycle > 0 && !Restart()) {
      ++figures.FailedRestarts;
      report(cycle, "the server did not start again\n" + server.Output());
      break;
    }
    LoadAndStop(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(random)));
    ++figures.Cycles;
    for (const auto& failure : Check()) {
      ++figures.Failures;
      report(cycle, failure);
    }
    // Tested after the whole cycle was reported, so the total can pass 21.
    if (figures.Failures > 20) break;  // the first ones tell the story
  }
  for (const auto& player : players) {
    figures.Acknowledged += player.Acknowledged();
    figures.Unanswered += player.Unanswered();
  }
  return figures;
}

}  // namespace rask::testing
