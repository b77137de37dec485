// Crash and restart on SQLite: `rask serve` under a mixed write load is
// killed with SIGKILL at a random moment, again and again. After each kill
// the file must hold every acknowledged write, nothing half of an
// unanswered one, and pass SQLite's integrity check; then a new server serves
// it again. A SIGTERM under the same load ends the server cleanly.
// RASK_CRASH_CYCLES sets the number of cycles (20 by default; the by-hand
// campaign in scripts/reliability.sh runs 1,000), RASK_CRASH_SEED the seed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iostream>

#include "reliability/CrashCampaign.h"
#include "reliability/SqliteFile.h"

namespace rask::testing {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::unique_ptr<StoreView> OpenFile(const CampaignServer& server) {
  return std::make_unique<SqliteFile>(server.DbFile());
}

TEST(CrashRestart, EveryAcknowledgedWriteSurvivesSigkill) {
  const int cycles = EnvInt("RASK_CRASH_CYCLES", 20);
  CrashCampaign campaign(static_cast<unsigned>(EnvInt("RASK_CRASH_SEED", 7)), {}, OpenFile);
  ASSERT_TRUE(campaign.Setup()) << campaign.server.Output();
  const CrashFigures figures = campaign.Run(
      cycles, [](int cycle, const std::string& what) { ADD_FAILURE() << "cycle " << cycle << ": " << what; });
  // The campaign's figures, for docs/reliability.md.
  std::cout << "crash-restart sqlite: " << figures.Cycles << " cycles, " << figures.Acknowledged
            << " acknowledged writes, " << figures.Unanswered << " unanswered at a kill, " << figures.Failures
            << " lost or torn, " << figures.FailedRestarts << " failed restarts\n";
  EXPECT_EQ(figures.Cycles, cycles);
  EXPECT_GT(figures.Acknowledged, cycles);
}

// A graceful stop under the same load: the requests in flight are answered
// and the server exits 0, keeping every write it acknowledged.
TEST(CrashRestart, SigtermUnderLoadDrainsAndExitsZero) {
  CrashCampaign campaign(11, {}, OpenFile);
  ASSERT_TRUE(campaign.Setup()) << campaign.server.Output();
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      ASSERT_TRUE(campaign.Restart()) << campaign.server.Output();
    }
    const int status = campaign.LoadAndStop(std::chrono::milliseconds(150), SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "round " << round << ": status " << status << "\n"
        << campaign.server.Output();
    for (const auto& failure : campaign.Check()) ADD_FAILURE() << "round " << round << ": " << failure;
  }
}

}  // namespace
}  // namespace rask::testing
