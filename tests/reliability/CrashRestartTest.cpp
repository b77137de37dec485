// Crash and restart: `rask serve` on SQLite under a mixed write load is
// killed with SIGKILL at a random moment, again and again. After each kill
// the file must hold every acknowledged write, nothing half of an
// unanswered one, and pass SQLite's integrity check; then a new server serves
// it again; a SIGTERM under the same load ends the server cleanly.
// RASK_CRASH_CYCLES sets the number of cycles (20 by default; the
// by-hand campaign in scripts/reliability.sh runs 1,000), RASK_CRASH_SEED the
// random seed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "reliability/CampaignServer.h"
#include "reliability/PlayerLoad.h"
#include "reliability/SqliteFile.h"

namespace rask::testing {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

constexpr int Players = 4;

struct Campaign {
  CampaignServer server;
  std::vector<PlayerLoad> players{Players};
  std::mt19937 random;

  explicit Campaign(unsigned seed) : random(seed) {}

  bool Setup() {
    if (!server.Start()) return false;
    for (int p = 0; p < Players; ++p) {
      if (!players[static_cast<std::size_t>(p)].Register(server, "player" + std::to_string(p))) return false;
    }
    return true;
  }

  // Runs the load and stops the server with `signal` after `killAfter`; the
  // players' threads end once their request in flight failed. Returns the
  // server's waitpid status.
  int LoadAndKill(std::chrono::milliseconds killAfter, int signal = SIGKILL) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < Players; ++p) {
      threads.emplace_back([this, p, &stop, seed = random()] {
        std::mt19937 own(seed);
        players[static_cast<std::size_t>(p)].Run(server, own, stop);
      });
    }
    std::this_thread::sleep_for(killAfter);
    const int status = server.Stop(signal);
    stop = true;
    for (auto& thread : threads) thread.join();
    return status;
  }

  std::vector<std::string> Check() {
    const SqliteFile file(server.DbFile());
    std::vector<std::string> failures;
    const std::string integrity = file.IntegrityCheck();
    if (integrity != "ok") failures.push_back("integrity check: " + integrity);
    for (auto& player : players) {
      auto found = player.CheckAndSettle(file);
      failures.insert(failures.end(), found.begin(), found.end());
    }
    return failures;
  }
};

TEST(CrashRestart, EveryAcknowledgedWriteSurvivesSigkill) {
  const int cycles = EnvInt("RASK_CRASH_CYCLES", 20);
  const auto seed = static_cast<unsigned>(EnvInt("RASK_CRASH_SEED", 7));
  Campaign campaign(seed);
  ASSERT_TRUE(campaign.Setup()) << campaign.server.Output();

  std::int64_t lostOrTorn = 0;
  int restartsFailed = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    if (cycle > 0 && !campaign.server.Start()) {
      ++restartsFailed;
      ADD_FAILURE() << "cycle " << cycle << ": the server did not start again\n" << campaign.server.Output();
      break;
    }
    const auto killAfter =
        std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(campaign.random));
    campaign.LoadAndKill(killAfter);
    const auto failures = campaign.Check();
    lostOrTorn += static_cast<std::int64_t>(failures.size());
    for (const auto& failure : failures) ADD_FAILURE() << "cycle " << cycle << ": " << failure;
    if (lostOrTorn > 20) break;  // the first ones tell the story
  }
  std::int64_t acknowledged = 0;
  std::int64_t unanswered = 0;
  for (const auto& player : campaign.players) {
    acknowledged += player.Acknowledged();
    unanswered += player.Unanswered();
  }
  // The campaign's figures, for docs/reliability.md.
  std::cout << "crash-restart: " << cycles << " cycles, " << acknowledged << " acknowledged writes, "
            << unanswered << " unanswered at a kill, " << lostOrTorn << " lost or torn, " << restartsFailed
            << " failed restarts\n";
  EXPECT_GT(acknowledged, cycles);
}

// A graceful stop under the same load: the requests in flight are answered
// and the server exits 0, keeping every write it acknowledged.
TEST(CrashRestart, SigtermUnderLoadDrainsAndExitsZero) {
  Campaign campaign(11);
  ASSERT_TRUE(campaign.Setup()) << campaign.server.Output();
  for (int round = 0; round < 3; ++round) {
    if (round > 0) ASSERT_TRUE(campaign.server.Start()) << campaign.server.Output();
    const int status = campaign.LoadAndKill(std::chrono::milliseconds(150), SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "round " << round << ": status " << status << "\n"
        << campaign.server.Output();
    for (const auto& failure : campaign.Check()) ADD_FAILURE() << "round " << round << ": " << failure;
  }
}

}  // namespace
}  // namespace rask::testing
