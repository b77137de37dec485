// What only the file backend promises: values outlive the process, a crash
// loses no acknowledged write, and a file that is not ours is refused untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/storage/KeyValueStore.h"
#include "support/TempFolder.h"

namespace rask::storage {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string. Binary mode keeps the bytes as they are.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class SqliteStoreFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder.empty()); }

  // Opening must fail with a Corrupt error and leave the file as it was.
  void ExpectRefusedUntouched(const std::string& why) {
    // The bytes are taken before the open and compared after it, so even a refused open that
    // changed the file would be noticed.
    const std::string before = ReadAll(file);
    auto opened = OpenSqliteStore(file.string());
    // A fatal assertion leaves only this helper; the calling test goes on with its next case.
    ASSERT_FALSE(opened) << why;
    EXPECT_EQ(opened.Err().Code, ErrorCode::Corrupt) << why;
    EXPECT_NE(opened.ErrorText().find(file.string()), std::string::npos) << opened.ErrorText();
    EXPECT_EQ(ReadAll(file), before) << why;
  }

  // The order of these three members matters, as each is initialised from the one above.
  rask::testing::TempFolder scratch{"rask-sqlite"};
  const fs::path folder = scratch.Path();
  const fs::path file = folder / "settings.db";
};

TEST_F(SqliteStoreFile, ValuesSurviveCloseAndReopen) {
  {
    // The inner scope destroys the store, so the values below can only come from the file. The key
    // "gone" checks that a deletion lasts as well.
    auto store = OpenSqliteStore(file.string());
    ASSERT_TRUE(store) << store.ErrorText();
    ASSERT_TRUE(store.Value()->SetString("App.login.remember", "c2VjcmV0Cg=="));
    ASSERT_TRUE(store.Value()->SetInt("PreferenceToggle", 1));
    ASSERT_TRUE(store.Value()->SetFloat("FireButton.opacity", 0.75f));
    ASSERT_TRUE(store.Value()->SetString("gone", "x"));
    ASSERT_TRUE(store.Value()->DeleteKey("gone"));
  }
  auto reopened = OpenSqliteStore(file.string());
  ASSERT_TRUE(reopened) << reopened.ErrorText();
  // Only a reference: the store still belongs to reopened, which has to outlive it.
  KeyValueStore& store = *reopened.Value();
  EXPECT_EQ(store.GetString("App.login.remember"), "c2VjcmV0Cg==");
  EXPECT_EQ(store.GetInt("PreferenceToggle"), 1);
  EXPECT_EQ(store.GetFloat("FireButton.opacity"), 0.75f);
  EXPECT_FALSE(store.HasKey("gone"));
}

// A child process writes without end and reports each finished round through a pipe; the parent
// kills it in mid-work, then checks that every reported round is in the file. SIGKILL cannot be
// caught, so the child gets no chance to close the database.
TEST_F(SqliteStoreFile, AKilledWriterLosesNoAcknowledgedWrite) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: reports each write only after the store said it was done.
    close(pipeEnds[0]);
    // Opened after the fork, because an SQLite connection must not be carried over into a child
    // process.
    auto store = OpenSqliteStore(file.string());
    // _exit skips the exit handlers and buffered output inherited from the parent. The codes 2, 3
    // and 4 tell a failed open, store write and pipe write apart.
    if (!store) _exit(2);
    for (std::int32_t i = 0;; ++i) {
      // The order carries the proof: first the counter, then "last", and only then the report. A
      // number in the pipe therefore means that both writes were acknowledged.
      if (!store.Value()->SetInt("counter." + std::to_string(i), i)) _exit(3);
      if (!store.Value()->SetString("last", std::to_string(i))) _exit(3);
      if (write(pipeEnds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
  }
  // The parent must close its own write end, or the draining loop below would never see the end of
  // the pipe and would hang.
  close(pipeEnds[1]);
  std::int32_t acknowledged = -1;
  // Waits for round 150, so at least 151 rounds are finished before the kill.
  for (std::int32_t received = 0; acknowledged < 150;) {
    const ssize_t n = read(pipeEnds[0], &received, sizeof received);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof received)) << "writer stopped early";
    acknowledged = received;
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure that the child died from the signal and did not leave through one of its error
  // exits.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Writes acknowledged after the last one read may still sit in the pipe.
  for (std::int32_t more = 0; read(pipeEnds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more);) {
    acknowledged = more;
  }
  close(pipeEnds[0]);

  auto reopened = OpenSqliteStore(file.string());
  ASSERT_TRUE(reopened) << reopened.ErrorText();
  // The fallback of -1 tells a lost counter from counter 0, whose true value is 0.
  for (std::int32_t i = 0; i <= acknowledged; ++i) {
    ASSERT_EQ(reopened.Value()->GetInt("counter." + std::to_string(i), -1), i) << "lost write " << i;
  }
  const int last = std::stoi(reopened.Value()->GetString("last"));
  EXPECT_GE(last, acknowledged);
  // If 160 was the last report, "last" holds 160, or 161 when the kill fell between that write and
  // its report.
  EXPECT_LE(last, acknowledged + 1);  // at most the write in progress when killed
}

TEST_F(SqliteStoreFile, ForeignFilesAreRefusedAndLeftUntouched) {
  // The third case is just the 16 bytes that open an SQLite file, ending in a zero byte, hence the
  // explicit length. A real header is 100 bytes long.
  const std::pair<const char*, std::string> notDatabases[] = {
      {"text file", "PreferenceToggle=1\nuser=bob\n"},
      {"random bytes", std::string(4096, '\x5A')},
      {"cut-off SQLite header", std::string("SQLite format 3\0", 16)},
  };
  for (const auto& [why, bytes] : notDatabases) {
    WriteAll(file, bytes);
    ExpectRefusedUntouched(why);
  }

  // A healthy SQLite database of another program.
  fs::remove(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
  // This file is a valid database, so a check of its format alone would let it through.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('bob');", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  // The other connection is closed by now, so the comparison of bytes sees a finished file.
  ExpectRefusedUntouched("another application's database");
}

TEST_F(SqliteStoreFile, ADamagedSettingsFileIsRefusedAndLeftUntouched) {
  {
    auto store = OpenSqliteStore(file.string());
    ASSERT_TRUE(store) << store.ErrorText();
    // Enough values to spread the table over several pages.
    for (int i = 0; i < 400; ++i)
      ASSERT_TRUE(store.Value()->SetString("key" + std::to_string(i), std::string(50, 'v')));
  }
  // Read after the scope above has closed the store. The 400 values of 50 bytes make 20000 bytes,
  // well over the three pages of 4096 that the next check asks for.
  std::string bytes = ReadAll(file);
  ASSERT_GT(bytes.size(), 3u * 4096u);
  // Overwrite everything after the first page: the header still says "ours".
  std::memset(bytes.data() + 4096, 0xA5, bytes.size() - 4096);
  WriteAll(file, bytes);
  ExpectRefusedUntouched("damaged pages");
}

TEST_F(SqliteStoreFile, UnopenablePathsGiveAnIoError) {
  auto directory = OpenSqliteStore(folder.string());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.Err().Code, ErrorCode::Io);
  auto missingFolder = OpenSqliteStore((folder / "no" / "such" / "settings.db").string());
  ASSERT_FALSE(missingFolder);
  EXPECT_EQ(missingFolder.Err().Code, ErrorCode::Io);
  // A failed open must not create the missing parent folders either.
  EXPECT_FALSE(fs::exists(folder / "no"));
}

TEST_F(SqliteStoreFile, AnEmptyFileBecomesAStore) {
  // SQLite treats a file of zero length as a new, empty database, so this is no foreign file and
  // must be usable at once.
  WriteAll(file, "");
  auto store = OpenSqliteStore(file.string());
  ASSERT_TRUE(store) << store.ErrorText();
  EXPECT_TRUE(store.Value()->SetInt("a", 1));
}

}  // namespace
}  // namespace rask::storage
