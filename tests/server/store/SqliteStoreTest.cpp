// What only the SQLite backend and MakeStore's URL handling can show.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "server/store/SqliteDatabase.h"
#include "server/store/StoreFixture.h"
#include "server/store/TempFolder.h"

namespace rask::server::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MakeStoreTest, RefusesBadUrlsClearly) {
  TempFolder folder("rask-store-urls");
  ASSERT_FALSE(folder.Path().empty());
  const std::string junk = (folder.Path() / "junk.db").string();
  std::ofstream(junk) << "this is not a database, just some text that is long enough to have a header";
  struct Case {
    std::string url;
    std::string mentions;
  } cases[] = {
      {"mysql://localhost/rask", "expected sqlite:PATH or postgresql://"},
      {"", "expected sqlite:PATH or postgresql://"},
      {"sqlite:", "names no file"},
      {"sqlite:" + (folder.Path() / "x.db").string() + "?sync=sometimes", "unknown option"},
      {"sqlite:" + (folder.Path() / "x.db").string() + "?busy=-1", "unknown option"},
      {"sqlite:" + (folder.Path() / "x.db").string() + "?busy=10&sync=sometimes", "unknown option"},
      {"sqlite:" + (folder.Path() / "x.db").string() + "?lock=none", "unknown option"},
      {"sqlite:" + (folder.Path() / "missing" / "x.db").string(), "cannot open"},
      {"sqlite:" + junk, "sqlite"},
      // A connection refused on a closed port: the error must not carry the password.
      {"postgresql://rask:hunter2secret@127.0.0.1:1/rask?connect_timeout=2", "cannot connect"},
  };
  for (const auto& c : cases) {
    auto made = MakeStore(c.url);
    ASSERT_FALSE(made.IsOk()) << c.url;
    EXPECT_NE(made.ErrorText().find(c.mentions), std::string::npos) << c.url << " -> " << made.ErrorText();
    EXPECT_EQ(made.ErrorText().find("hunter2secret"), std::string::npos) << made.ErrorText();
  }
  auto full = MakeStore("sqlite:" + (folder.Path() / "full.db").string() + "?sync=full&busy=250");
  EXPECT_TRUE(full.IsOk()) << (full ? "" : full.ErrorText());
  auto triple = MakeStore("sqlite://" + (folder.Path() / "triple.db").string());
  EXPECT_TRUE(triple.IsOk()) << (triple ? "" : triple.ErrorText());
}

// Whether another process can read the file now, without waiting. A fresh
// program, since a forked child would inherit SQLite's record of this
// process's locks.
bool AnotherProcessCanRead(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);  // python's report of the lock
    execlp("python3", "python3", "-c",
           "import sqlite3, sys\n"
           "sqlite3.connect(sys.argv[1], timeout=0).execute('SELECT COUNT(*) FROM accounts').fetchall()",
           path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MakeStoreTest, AnExclusiveLockKeepsOtherProcessesOutUntilTheStoreCloses) {
  TempFolder folder("rask-store-lock");
  ASSERT_FALSE(folder.Path().empty());
  for (const bool exclusive : {false, true}) {
    const std::string path = (folder.Path() / (exclusive ? "excl.db" : "shared.db")).string();
    {
      auto store = MakeStore("sqlite:" + path + (exclusive ? "?lock=exclusive" : "?lock=shared"));
      ASSERT_TRUE(store.IsOk()) << store.ErrorText();
      NewAccount account;
      account.Name = "ines";
      ASSERT_TRUE(store.Value()->CreateAccount(account).IsOk());
      ASSERT_TRUE(store.Value()->FindBanState("ines").IsOk());
      EXPECT_EQ(AnotherProcessCanRead(path), !exclusive) << path;
    }
    EXPECT_TRUE(AnotherProcessCanRead(path)) << path;
  }
}

// A single statement in a batch runs without a savepoint of its own: SQLite
// must undo all of a statement that fails halfway, and only it.
TEST(SqliteBatchTest, AStatementThatFailsHalfwayUndoesItselfAlone) {
  TempFolder folder("rask-store-batch");
  ASSERT_FALSE(folder.Path().empty());
  auto opened = sql::OpenSqlite({.Path = (folder.Path() / "batch.db").string()});
  ASSERT_TRUE(opened.IsOk()) << opened.ErrorText();
  sql::Database& db = *opened.Value();
  ASSERT_TRUE(db.WriteOne("CREATE TABLE marks (mark TEXT PRIMARY KEY)", {}).IsOk());
  Status duplicate = Ok();
  const Status saved = db.RunBatch([&] {
    EXPECT_TRUE(db.WriteOne("INSERT INTO marks VALUES ('a')", {}).IsOk());
    // 'b' goes in before 'a' collides: the statement's undo must take 'b' too.
    if (auto twice = db.WriteOne("INSERT INTO marks VALUES ('b'), ('a')", {}); !twice)
      duplicate = twice.Err();
    auto seen = db.ReadOne("SELECT group_concat(mark) FROM marks", {});
    ASSERT_TRUE(seen.IsOk()) << seen.ErrorText();
    EXPECT_EQ(seen.Value().First().Text(0), "a");
    EXPECT_TRUE(db.WriteOne("INSERT INTO marks VALUES ('c')", {}).IsOk());
  });
  ASSERT_TRUE(saved.IsOk()) << saved.ErrorText();
  ASSERT_FALSE(duplicate.IsOk());
  EXPECT_EQ(duplicate.Err().Code, ErrorCode::Refused) << duplicate.ErrorText();
  auto kept = db.ReadOne("SELECT group_concat(mark) FROM (SELECT mark FROM marks ORDER BY mark)", {});
  ASSERT_TRUE(kept.IsOk()) << kept.ErrorText();
  EXPECT_EQ(kept.Value().First().Text(0), "a,c");
}

TEST_F(StoreTest, SecretsNeverReachTheFileInClear) {
  NewAccount account;
  account.Name = "yara";
  account.Email = "yara@example.com";
  account.VerificationToken = "VERIFYTOKEN-7f3a9c";
  ASSERT_TRUE(store->CreateAccount(account).IsOk());
  const auto id = store->FindAccountByName("yara").Value()->Id;
  ASSERT_TRUE(store->StoreResetKey(id, "yara@example.com", "LS-RESETKEY-Q8", 900).IsOk());
  ASSERT_TRUE(store->SetSetting("probe", "VISIBLE-MARKER").IsOk());

  const std::filesystem::path file = url.substr(std::string("sqlite:").size());
  const std::string bytes = ReadAll(file) + ReadAll(file.string() + "-wal");
  ASSERT_NE(bytes.find("VISIBLE-MARKER"), std::string::npos);  // the scan does see stored text
  EXPECT_EQ(bytes.find("VERIFYTOKEN-7f3a9c"), std::string::npos);
  EXPECT_EQ(bytes.find("LS-RESETKEY-Q8"), std::string::npos);
}

// The write lane's own reads (ban checks, ranks) run on the writer inside its
// batch: they answer as before and see what the batch has written so far.
TEST_F(StoreTest, ReadsInsideABatchSeeTheBatchsWrites) {
  MakeAccount("alice");
  MakeAccount("bob");
  ASSERT_TRUE(store->SetProgress("bob", 1, 0, 10).IsOk());
  std::optional<std::int64_t> before;
  std::optional<std::int64_t> after;
  Result<BanState> ban = BanState{};
  const Status saved = store->RunBatch([&] {
    before = store->PlayerRank("alice").ValueOr(std::nullopt);
    EXPECT_TRUE(store->SetProgress("alice", 5, 0, 99).IsOk());
    after = store->PlayerRank("alice").ValueOr(std::nullopt);
    ban = store->FindBanState("alice");
  });
  ASSERT_TRUE(saved.IsOk()) << saved.ErrorText();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 1);
  ASSERT_TRUE(ban.IsOk()) << ban.ErrorText();
  EXPECT_TRUE(ban.Value().AccountExists);
  EXPECT_FALSE(ban.Value().Banned());
}

}  // namespace
}  // namespace rask::server::testing
