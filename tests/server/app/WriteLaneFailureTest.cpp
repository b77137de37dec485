// The write lane when its commit cannot happen: the database locked by
// another writer. Every request the lane holds is refused, nothing is
// acknowledged or kept, and the lane saves again once the lock is gone.
// Over loopback against the whole server, on SQLite (the store whose writes
// the lane gathers).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackPost.h"
#include "protocol/Requests.h"
#include "server/app/GameServer.h"
#include "server/store/Store.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;
constexpr const char* Secret = "lane-secret";

using testing::Post;
using Reply = testing::PostReply;

class WriteLaneFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder = fs::temp_directory_path() / ("rask-lane-" + std::to_string(rd()) + std::to_string(rd()));
    const char* source = std::getenv("RASK_SOURCE_DIR");
    const fs::path content = fs::path(source != nullptr ? source : ".") / "content";
    fs::create_directories(folder);
    std::ofstream(folder / "secret") << Secret << "\n";

    ServerConfig config;
    config.Http.Port = 0;
    config.Http.Threads = 2;
    // A short wait for the lock keeps the refused requests prompt.
    config.DatabaseUrl = "sqlite:" + DbPath() + "?busy=100";
    config.ContentFolder = content;
    config.SecretFile = folder / "secret";
    config.Mail.OutboxFolder = folder / "outbox";
    config.Argon2 = Argon2Params{64, 1, 1};
    config.MetricsListen = "off";
    config.AccessLogPath = "off";
    auto started = GameServer::Start(config);
    ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
    server = std::move(started).Value();
    for (const char* name : {"ann", "ben", "cid"}) {
      NewAccount account;
      account.Name = name;
      account.Nick = name;
      account.PasswordHash = "$argon2id$opaque";
      ASSERT_TRUE(server->GetStore().CreateAccount(account).IsOk());
    }
  }
  void TearDown() override {
    if (server) server->Stop();
    server.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string DbPath() const { return (folder / "rask.db").string(); }
  Reply SaveKills(const std::string& name, int kills) {
    return Post(server->BaseUrl() + "ke_DataBase.php",
                protocol::ProgressSaveForm(name, kills, 0, 0, Secret).Encode());
  }
  int KillsOf(const std::string& name) {
    auto account = server->GetStore().FindAccountByName(name);
    EXPECT_TRUE(account.IsOk() && account.Value().has_value());
    return account && account.Value() ? account.Value()->Kills : -1;
  }

  fs::path folder;
  std::unique_ptr<GameServer> server;
};

TEST_F(WriteLaneFailureTest, ALockedDatabaseFailsEveryHeldSaveAndTheLaneRecovers) {
  // Another writer (as another process would) holds the database's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const std::vector<std::string> names = {"ann", "ben", "cid"};
  std::vector<Reply> replies(names.size());
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < names.size(); ++i) {
    clients.emplace_back([&, i] { replies[i] = SaveKills(names[i], 7); });
  }
  for (auto& client : clients) client.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(replies[i].Status, 500) << names[i] << ": " << replies[i].Body;
    EXPECT_EQ(replies[i].Body.find("success"), std::string::npos) << names[i] << ": " << replies[i].Body;
  }

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  for (const auto& name : names) EXPECT_EQ(KillsOf(name), 0) << name << ": nothing refused was kept";

  // The same lane saves again once the lock is gone.
  for (const auto& name : names) {
    const Reply saved = SaveKills(name, 9);
    EXPECT_EQ(saved.Status, 200) << saved.Body;
    EXPECT_EQ(saved.Body, "success");
    EXPECT_EQ(KillsOf(name), 9) << name;
  }
}

}  // namespace
}  // namespace rask::server
