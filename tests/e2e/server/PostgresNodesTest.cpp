// Two `rask serve` nodes sharing one PostgreSQL database: what one node
// writes, the other serves; bans and settings from `rask admin` reach both;
// one receipt raced on both nodes is credited once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerProcess.h"
#include "protocol/CoinPurchaseData.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "server/store/PostgresServer.h"
#include "server/store/TempFolder.h"

namespace rask::server::e2e {
namespace {

constexpr const char* Secret = "e2e-secret-not-for-production";
constexpr const char* ReceiptKey = "e2e-receipt-key";

TEST(PostgresNodes, TwoNodesShareOneDatabase) {
  // Without a reachable PostgreSQL the test is skipped; once the server runs, a database that
  // can't be created is a failure. Each run creates its own database, so the account and ban below
  // start from nothing.
  auto& postgres = testing::PostgresServer::Shared();
  if (!postgres.Running()) GTEST_SKIP() << postgres.Why();
  const std::string database = postgres.CreateDatabase();
  ASSERT_FALSE(database.empty()) << postgres.Why();
  const std::string url = postgres.UrlFor(database);
  // libcurl's global set-up belongs before the client threads further down make their first
  // transfers.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testing::TempFolder folder("rask-nodes");
  ::setenv("RASK_RECEIPT_KEY", ReceiptKey, 1);
  // Both nodes take this one list. Port 0 lets the system pick a free port for each, so they don't
  // collide, and the shared --db value is what joins them. The Argon2 cost is set low so that
  // hashing doesn't dominate the run.
  const std::vector<std::string> options = {"--listen",
                                            "127.0.0.1:0",
                                            "--db",
                                            url,
                                            "--content",
                                            ContentDir().string(),
                                            "--metrics",
                                            "off",
                                            "--outbox",
                                            (folder.Path() / "outbox").string(),
                                            "--argon2-memory",
                                            "256",
                                            "--argon2-iterations",
                                            "1",
                                            "--registrations-per-address",
                                            "1000000"};
  ServerProcess a;
  ServerProcess b;
  // Both starts have to come before the unsetenv below, because a child process takes its copy of
  // the environment when it is forked. A node started later would not see the receipt key.
  ASSERT_TRUE(a.Start(options, Secret)) << a.Output();
  ASSERT_TRUE(b.Start(options, Secret)) << b.Output();
  ::unsetenv("RASK_RECEIPT_KEY");
  EXPECT_NE(a.StartupLine().find("store postgresql://"), std::string::npos);
  const auto post = [](const ServerProcess& node, const std::string& script, const protocol::Form& form) {
    const std::string body = form.Encode();
    return Http(node.BaseUrl() + script + ".php", &body);
  };

  protocol::RegistrationData data;
  data.UserName = "nina";
  data.NickName = "Nina";
  data.Password = "pw";
  data.EmailVerification = 1;
  ASSERT_EQ(post(a, "ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "success");
  // The same registration on the other node is refused with the taken-name code, so b already sees
  // the account that a stored.
  EXPECT_EQ(post(b, "ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "3");
  auto record = protocol::ParseUserRecord(post(b, "ke_Login", protocol::LoginForm("nina", "pw")).Body);
  ASSERT_TRUE(record) << record.ErrorText();
  const auto id = record.Value().ID;
  ASSERT_EQ(post(a, "ke_DataBase", protocol::ProgressSaveForm("nina", 5, 2, 70, Secret)).Body, "success");
  // A record is a snapshot of one login reply, so b is asked again after a has stored the score of
  // 70.
  record = protocol::ParseUserRecord(post(b, "ke_Login", protocol::LoginForm("nina", "pw")).Body);
  ASSERT_TRUE(record);
  EXPECT_EQ(record.Value().Score, 70);

  std::string out;
  // The admin command is a third process that writes to the database itself; neither node is told
  // directly.
  ASSERT_EQ(RunRask({"admin", "--db", url, "ban", "nina", "--reason", "test"}, out), 0) << out;
  EXPECT_EQ(post(a, "ke_BanList", protocol::BanCheckForm("nina")).Body, "yes");
  EXPECT_EQ(post(b, "ke_BanList", protocol::BanCheckForm("nina")).Body, "yes");
  // A banned account buys nothing: lift the ban for the receipt race below.
  ASSERT_EQ(RunRask({"admin", "--db", url, "unban", "nina"}, out), 0) << out;
  ASSERT_EQ(RunRask({"admin", "--db", url, "game-version", "3.0"}, out), 0) << out;
  EXPECT_EQ(Http(b.BaseUrl() + "ke_Init.php").Body, "127.0.0.1|3.0");

  auto receipt = protocol::IssueLocalStoreReceipt(id, "node-race", "rask.coins.1000", ReceiptKey);
  ASSERT_TRUE(receipt);
  // The form is built once, so all 40 requests carry the same receipt.
  const auto form = protocol::CoinPurchaseForm(
      id, id, protocol::FormatCoinPurchaseData({"rask.coins.1000", 1000, receipt.Value()}), Secret);
  std::atomic<int> credited{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 40; ++i) {
    // The index is captured by value because the loop changes it while threads run. Even numbers
    // post to a and odd ones to b, 20 each.
    clients.emplace_back([&, i] {
      // One credit whichever node takes it; every reply shows that one balance.
      if (post(i % 2 == 0 ? a : b, "ke_DataBase", form).Body == "success1500") ++credited;
    });
  }
  for (auto& client : clients) client.join();
  // 1500 is the 500 starting coins plus one pack of 1000. A second credit would make some reply
  // say 2500 and leave the count below 40.
  EXPECT_EQ(credited.load(), 40);
}

}  // namespace
}  // namespace rask::server::e2e
