// The write lane when its commit cannot happen: the database locked by
// another writer. Every request the lane holds is refused, nothing is
// acknowledged or kept, and the lane saves again once the lock is gone.
// Over loopback against the whole server, on SQLite (the store whose writes
// the lane gathers).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "InProcessServer.h"
#include "LoopbackPost.h"
#include "server/app/GameServer.h"
#include "server/store/Store.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;
constexpr const char* Secret = "lane-secret";

using Reply = testing::PostReply;

class WriteLaneFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::MakeServerFolder("rask-lane-", Secret);
    // A short wait for the lock keeps the refused requests prompt.
    auto started = GameServer::Start(testing::InProcessConfig(folder, "sqlite:" + DbPath() + "?busy=100", 2));
    ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
    server = std::move(started).Value();
    ASSERT_TRUE(testing::CreateAccounts(*server, {"ann", "ben", "cid"}));
  }
  void TearDown() override { testing::StopAndRemove(server, folder); }
  std::string DbPath() const { return (folder / "rask.db").string(); }
  Reply SaveKills(const std::string& name, int kills) {
    return testing::SaveKills(*server, name, kills, Secret);
  }
  int KillsOf(const std::string& name) { return testing::KillsOf(*server, name); }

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
