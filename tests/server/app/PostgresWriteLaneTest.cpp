// The write lanes on PostgreSQL when the database goes away under them: the
// saves they hold while the server stops are all refused, nothing that was
// refused is kept, and the same lanes save again once it is back. Over
// loopback against the whole server, on a private PostgreSQL server.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "InProcessServer.h"
#include "LoopbackPost.h"
#include "server/app/GameServer.h"
#include "server/store/PostgresServer.h"
#include "server/store/Store.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;
constexpr const char* Secret = "pg-lane-secret";

using testing::PostgresServer;
using Reply = testing::PostReply;

// A session of another client of the database, outside the game server.
class Session {
 public:
  explicit Session(const std::string& url) : conn(PQconnectdb(url.c_str())) {}
  ~Session() { PQfinish(conn); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool Up() const { return PQstatus(conn) == CONNECTION_OK; }
  // The first cell of the statement's answer; empty on a failure or no rows.
  std::string Run(const char* sql) {
    PGresult* res = PQexec(conn, sql);
    std::string cell;
    if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0) cell = PQgetvalue(res, 0, 0);
    if (PQresultStatus(res) == PGRES_COMMAND_OK) cell = "done";
    PQclear(res);
    return cell;
  }

 private:
  PGconn* conn;
};

class PostgresWriteLaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PostgresServer& db = PostgresServer::Shared();
    if (!db.Running()) GTEST_SKIP() << db.Why();
    database = db.CreateDatabase();
    ASSERT_FALSE(database.empty()) << db.Why();

    folder = testing::MakeServerFolder("rask-pglane-", Secret);
    ServerConfig config = testing::InProcessConfig(folder, db.UrlFor(database), 4);
    config.WriteLanes = 2;
    auto started = GameServer::Start(config);
    ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
    server = std::move(started).Value();
    ASSERT_TRUE(testing::CreateAccounts(*server, names));
  }
  void TearDown() override { testing::StopAndRemove(server, folder); }
  Reply SaveKills(const std::string& name, int kills) {
    return testing::SaveKills(*server, name, kills, Secret);
  }
  int KillsOf(const std::string& name) { return testing::KillsOf(*server, name); }

  const std::vector<std::string> names = {"ann", "ben", "cid", "dee", "eve", "fay"};
  std::string database;
  fs::path folder;
  std::unique_ptr<GameServer> server;
};

TEST_F(PostgresWriteLaneTest, TheDatabaseStoppingFailsEverySaveInFlightAndTheLanesSaveAgain) {
  PostgresServer& db = PostgresServer::Shared();
  // Another client holds the match totals against writers, so that the
  // lanes' batches are open and waiting on the database when it stops.
  Session other(db.UrlFor(database));
  ASSERT_TRUE(other.Up());
  ASSERT_EQ(other.Run("BEGIN"), "done");
  ASSERT_EQ(other.Run("LOCK TABLE progress IN SHARE MODE"), "done");

  std::vector<Reply> replies(names.size());
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < names.size(); ++i) {
    clients.emplace_back([&, i] { replies[i] = SaveKills(names[i], 7); });
  }
  // Wait (bounded) until a lane's batch waits for the lock: saves are in flight.
  bool waiting = false;
  for (int i = 0; i < 1000 && !waiting; ++i) {
    waiting = other.Run("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'") != "0";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(waiting) << "no save reached the database";
  db.Stop();
  for (auto& client : clients) client.join();
  ASSERT_TRUE(db.Restart());

  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(replies[i].Status, 500) << names[i] << ": " << replies[i].Body;
    EXPECT_EQ(replies[i].Body.find("success"), std::string::npos) << names[i] << ": " << replies[i].Body;
    EXPECT_EQ(KillsOf(names[i]), 0) << names[i] << ": nothing refused was kept";
  }
  // The same lanes, on fresh connections, save again.
  for (const auto& name : names) {
    const Reply saved = SaveKills(name, 9);
    EXPECT_EQ(saved.Status, 200) << saved.Body;
    EXPECT_EQ(saved.Body, "success");
    EXPECT_EQ(KillsOf(name), 9) << name;
  }
}

TEST_F(PostgresWriteLaneTest, SavesFromManyClientsAtOnceAreAllKept) {
  constexpr int kRounds = 20;
  std::vector<std::thread> clients;
  std::vector<int> failures(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    clients.emplace_back([&, i] {
      for (int round = 1; round <= kRounds; ++round) {
        const Reply saved = SaveKills(names[i], round);
        if (saved.Status != 200 || saved.Body != "success") ++failures[i];
      }
    });
  }
  for (auto& client : clients) client.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(failures[i], 0) << names[i];
    EXPECT_EQ(KillsOf(names[i]), kRounds) << names[i] << ": the last save wins";
  }
}

}  // namespace
}  // namespace rask::server
