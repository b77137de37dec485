// `rask serve` on PostgreSQL: crash and restart cycles (RASK_CRASH_CYCLES,
// 5 by default here), and the database server stopping and starting again:
// requests in the outage get an error reply, never a "success"; what was
// acknowledged before is still there; and the same `rask serve` serves again
// by itself once PostgreSQL is back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "reliability/CampaignServer.h"
#include "reliability/CrashCampaign.h"
#include "reliability/PostgresView.h"
#include "server/store/PostgresServer.h"

namespace rask::testing {
namespace {

constexpr const char* Player = "pgfault";
constexpr const char* Password = "pw-pgfault";

// A reply that does not parse as a user record gives none, so the caller can poll with this until
// the server recovers.
std::optional<protocol::UserRecord> SignIn(const CampaignServer& server) {
  auto record =
      protocol::ParseUserRecord(server.Post("ke_Login", protocol::LoginForm(Player, Password)).Body);
  if (!record) return std::nullopt;
  return record.Value();
}

// Saves a total, not an increase, with deaths and score at 0. The test sends 3, 4, 5 and 6 in
// turn, so the value read back tells which save reached the store.
Reply SaveKills(const CampaignServer& server, std::int32_t kills) {
  return server.Post("ke_DataBase", protocol::ProgressSaveForm(Player, kills, 0, 0, CampaignSecret));
}

TEST(PostgresFaults, TheDatabaseServerStopsAndStartsAgain) {
  auto& postgres = server::testing::PostgresServer::Shared();
  if (!postgres.Running()) GTEST_SKIP() << postgres.Why();
  const std::string database = postgres.CreateDatabase();
  ASSERT_FALSE(database.empty()) << postgres.Why();
  CampaignServer server;
  ASSERT_TRUE(server.Start({"--db", postgres.UrlFor(database)})) << server.Output();
  protocol::RegistrationData data;
  data.UserName = Player;
  data.NickName = Player;
  data.Password = Password;
  data.EmailVerification = 1;
  ASSERT_EQ(server.Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, CampaignSecret)).Body,
            "success");
  ASSERT_EQ(SaveKills(server, 3).Body, "success");

  // From here to the restart the checks are EXPECT, not ASSERT: a failed ASSERT would return from
  // the test and leave the shared instance stopped.
  postgres.Stop();
  for (const std::int32_t kills : {4, 5}) {
    const Reply reply = SaveKills(server, kills);
    // A reply has to arrive: the outage must show as a 5xx status, not as a lost connection.
    EXPECT_FALSE(reply.Transport);
    EXPECT_GE(reply.Status, 500) << reply.Body;
    EXPECT_FALSE(protocol::HasToken(reply.Body, "success")) << reply.Body;
  }
  const Reply signIn = server.Post("ke_Login", protocol::LoginForm(Player, Password));
  EXPECT_FALSE(protocol::HasToken(signIn.Body, "success")) << signIn.Body;

  ASSERT_TRUE(postgres.Restart()) << postgres.Why();
  // The same server, not restarted: it reconnects by itself.
  std::optional<protocol::UserRecord> record;
  // Up to 50 tries with a pause of 100 ms after each failed one, so about 5 seconds of waiting
  // plus the time the requests take.
  for (int i = 0; i < 50 && !record; ++i) {
    record = SignIn(server);
    if (!record) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(record) << server.Output();
  EXPECT_EQ(record->Kills, 3) << "the acknowledged total, not one from the outage";
  // A new total shows that writing works again, not only reading; the sign-in after it reads the
  // value back.
  EXPECT_EQ(SaveKills(server, 6).Body, "success");
  record = SignIn(server);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Kills, 6);
}

TEST(PostgresFaults, EveryAcknowledgedWriteSurvivesSigkill) {
  auto& postgres = server::testing::PostgresServer::Shared();
  if (!postgres.Running()) GTEST_SKIP() << postgres.Why();
  const std::string database = postgres.CreateDatabase();
  ASSERT_FALSE(database.empty()) << postgres.Why();
  const std::string url = postgres.UrlFor(database);
  const char* text = std::getenv("RASK_CRASH_CYCLES");
  const int cycles = text != nullptr && *text != '\0' ? std::atoi(text) : 5;
  // The options are used again at every restart, which brings each new server back to the same
  // database. The view connects by the captured URL and needs nothing from the stopped server; the
  // signal goes to `rask serve`, not to PostgreSQL.
  CrashCampaign campaign(17, {"--db", url},
                         [url](const CampaignServer&) { return std::make_unique<PostgresView>(url); });
  ASSERT_TRUE(campaign.Setup()) << campaign.server.Output();
  const CrashFigures figures = campaign.Run(
      cycles, [](int cycle, const std::string& what) { ADD_FAILURE() << "cycle " << cycle << ": " << what; });
  std::cout << "crash-restart postgres: " << figures.Cycles << " cycles, " << figures.Acknowledged
            << " acknowledged writes, " << figures.Unanswered << " unanswered at a kill, " << figures.Failures
            << " lost or torn, " << figures.FailedRestarts << " failed restarts\n";
  // Run ends early on a failed restart, which it does not count, or after more than 20 failures,
  // so a shortened campaign shows up here.
  EXPECT_EQ(figures.Cycles, cycles);
}

}  // namespace
}  // namespace rask::testing
