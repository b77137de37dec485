// What only the PostgreSQL backend can show.
#include <chrono>
#include <thread>

#include "server/store/PostgresDatabase.h"
#include "server/store/PostgresServer.h"
#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

std::string DatabaseOf(const std::string& url) {
  const auto start = url.find(":///") + 4;
  return url.substr(start, url.find('?') - start);
}

TEST_F(StoreTest, PoolRecoversWhenTheServerDropsItsConnections) {
  const auto id = MakeAccount("zoe", 10);
  // Fill the pool with connections, then have the server end them all.
  std::vector<std::thread> threads;
  // The reads run at the same time so that the pool has reason to open more than one connection.
  for (int t = 0; t < 8; ++t) threads.emplace_back([&] { (void)store->FindAccountById(id); });
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(PostgresServer::Shared().TerminateSessions(DatabaseOf(url)));
  // pg_terminate_backend only signals the sessions and does not wait for them to end, so they get
  // a moment to go.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // Several rounds of a write and a read, since more than one pooled connection may be dead. None
  // of the errors may reach the caller.
  for (int i = 0; i < 20; ++i) {
    auto changed = store->ChangeCoins(id, 1, "match");
    ASSERT_TRUE(changed.IsOk()) << i << ": " << changed.ErrorText();
    auto found = store->FindAccountByName("zoe");
    ASSERT_TRUE(found.IsOk()) << i << ": " << found.ErrorText();
  }
  // 10 coins at the start plus 20 single ones: a lost change would give less, and one repeated
  // after a reconnect would give more.
  EXPECT_EQ(Get(id).Coins, 30);
}

TEST_F(StoreTest, ABatchWhoseConnectionIsLostKeepsNothingAndTheNextOneSaves) {
  MakeAccount("ann");
  MakeAccount("ben");
  Result<WriteOutcome> before = WriteOutcome::NotFound;
  // Starts as a success, so the check for a failure below can pass only if the second write really
  // ran and failed.
  Result<WriteOutcome> after = WriteOutcome::Applied;
  const Status saved = store->RunBatch([&] {
    before = store->SetProgress("ann", 1, 1, 1);
    // This ends the session that holds the batch's open transaction, so the server rolls back
    // ann's write as well.
    ASSERT_TRUE(PostgresServer::Shared().TerminateSessions(DatabaseOf(url)));
    after = store->SetProgress("ben", 2, 2, 2);
    EXPECT_FALSE(store->AddPlayTime("ben", 5).IsOk()) << "the transaction is gone for every later write";
  });
  EXPECT_TRUE(before.IsOk()) << "reported at once, before the loss";
  EXPECT_FALSE(after.IsOk());
  EXPECT_FALSE(saved.IsOk()) << "the batch must not pass for committed";
  const Account ann = store->FindAccountByName("ann").ValueOr(std::nullopt).value_or(Account{});
  // The lost write set every number to 1, so 0 shows that it was undone although it had been
  // reported as done.
  EXPECT_EQ(ann.Kills, 0) << "nothing of a lost batch is kept";

  // The same store must carry on with a new connection. A result of 3 can come only from this
  // batch, as the lost one wrote 2.
  const Status again = store->RunBatch([&] { EXPECT_TRUE(store->SetProgress("ben", 3, 3, 3).IsOk()); });
  ASSERT_TRUE(again.IsOk()) << again.ErrorText();
  EXPECT_EQ(store->FindAccountByName("ben").ValueOr(std::nullopt).value_or(Account{}).Kills, 3);
}

// The SQL layer itself: how a unit of a batch ends when a statement fails.
class PostgresBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PostgresServer& server = PostgresServer::Shared();
    if (!server.Running()) GTEST_SKIP() << server.Why();
    // Each test has its own database, so marks starts empty and the tests can compare its whole
    // content.
    auto opened = sql::OpenPostgres({server.UrlFor(server.CreateDatabase()), 1});
    ASSERT_TRUE(opened.IsOk()) << (opened ? "" : opened.ErrorText());
    db = std::move(opened).Value();
    // 40001 is PostgreSQL's code for a serialization failure. Raising it from a function gives a
    // conflict on demand, without two transactions racing each other.
    for (const char* setup : {"CREATE TABLE marks (unit TEXT NOT NULL)",
                              "CREATE FUNCTION conflict() RETURNS void LANGUAGE plpgsql AS"
                              " $$ BEGIN RAISE EXCEPTION 'conflict' USING ERRCODE = '40001'; END $$"}) {
      ASSERT_TRUE(db->WriteOne(setup, {}).IsOk()) << setup;
    }
  }
  std::string Marks() {
    auto rows = db->ReadOne("SELECT string_agg(unit, ',' ORDER BY unit) FROM marks", {});
    // The "?" stands for a failed read and so cannot be mistaken for an empty table, which reads
    // as "".
    return rows && !rows.Value().Empty() ? rows.Value().First().Text(0) : "?";
  }
  std::unique_ptr<sql::Database> db;
};

TEST_F(PostgresBatchTest, AFailedUnitUndoesItselfAloneAndAConflictRerunsIt) {
  // Twice on the one connection: the second round's statements are prepared
  // already, so each goes out in one round trip with its unit's savepoint.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Declared inside the loop so that every round has its own conflict and its own counts.
    int conflicted = 0;
    int failed = 0;
    Status retried = Ok();
    Status broken = Ok();
    Status first = Ok();
    Status ignored = Ok();
    const Status saved = db->RunBatch([&] {
      EXPECT_TRUE(db->WriteOne("INSERT INTO marks VALUES ('a')", {}).IsOk());
      // Conflicts once, then goes through: only its second run is kept.
      retried = db->RunWrite([&](sql::Connection& conn) -> Result<sql::Finish> {
        RASK_TRY(conn.Exec("INSERT INTO marks VALUES ('b')", {}));
        // The first run sees 0 and raises the conflict, which undoes its 'b'. The second sees 1,
        // skips the call and commits, so the counter ends at 2 with one 'b' kept.
        if (conflicted++ == 0) RASK_TRY(conn.Exec("SELECT conflict()", {}));
        return sql::Finish::Commit;
      });
      // Fails for good: run once, undone.
      broken = db->RunWrite([&](sql::Connection& conn) -> Result<sql::Finish> {
        ++failed;
        RASK_TRY(conn.Exec("INSERT INTO marks VALUES ('c')", {}));
        RASK_TRY(conn.Exec("SELECT 1 / 0", {}));
        return sql::Finish::Commit;
      });
      // Its unit's first statement fails.
      if (auto divided = db->WriteOne("SELECT 1 / 0", {}); !divided) first = divided.Err();
      // A failure the work overlooked still cannot commit.
      ignored = db->RunWrite([](sql::Connection& conn) -> Result<sql::Finish> {
        (void)conn.Exec("INSERT INTO marks VALUES ('d')", {});
        (void)conn.Exec("SELECT 1 / 0", {});
        // The work asks for a commit although its second statement failed and the result was
        // dropped. The unit must still report the failure and lose its 'd'.
        return sql::Finish::Commit;
      });
      EXPECT_TRUE(db->WriteOne("INSERT INTO marks VALUES ('e')", {}).IsOk());
    });
    // Four statements failed inside the batch, yet the batch itself commits, because each failure
    // was confined to its own unit.
    ASSERT_TRUE(saved.IsOk()) << saved.ErrorText();
    EXPECT_TRUE(retried.IsOk()) << retried.ErrorText();
    EXPECT_EQ(conflicted, 2);
    EXPECT_FALSE(broken.IsOk());
    EXPECT_EQ(failed, 1) << "a failure that is not a conflict is not rerun";
    EXPECT_FALSE(first.IsOk());
    EXPECT_FALSE(ignored.IsOk());
  }
  // Each of the two rounds keeps a, b and e, while c and d are undone with their units; the query
  // sorts the marks.
  EXPECT_EQ(Marks(), "a,a,b,b,e,e");
}

// PostgreSQL answers COMMIT in a failed transaction with a rollback and no error, so success of
// that command alone does not prove that anything was saved.
TEST_F(PostgresBatchTest, AnOverlookedFailureOutsideABatchIsNotACommit) {
  const Status ignored = db->RunWrite([](sql::Connection& conn) -> Result<sql::Finish> {
    (void)conn.Exec("INSERT INTO marks VALUES ('d')", {});
    (void)conn.Exec("SELECT 1 / 0", {});
    return sql::Finish::Commit;
  });
  EXPECT_FALSE(ignored.IsOk());
  EXPECT_EQ(Marks(), "");
}

}  // namespace
}  // namespace rask::server::testing
