// The WAL goes back into the database file on the checkpointer's thread,
// while the writer's commits only report the WAL's size.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "server/store/SqliteCheckpointer.h"
#include "server/store/SqliteConnection.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/TempFolder.h"

namespace rask::server::sql {
namespace {

TEST(SqliteCheckpointer, ThePagesOfManyCommitsReachTheFileWithoutTheWriter) {
  testing::TempFolder folder("rask-checkpoints");
  ASSERT_FALSE(folder.Path().empty());
  for (const bool exclusive : {false, true}) {
    SqliteOptions options;
    options.Path = (folder.Path() / (exclusive ? "excl.db" : "shared.db")).string();
    options.Exclusive = exclusive;
    auto writer = SqliteConnection::Open(options);
    ASSERT_TRUE(writer) << writer.ErrorText();
    std::mutex writers;
    auto checkpointer = SqliteCheckpointer::Start(options, writer.Value()->Handle(), writers);
    ASSERT_TRUE(checkpointer) << checkpointer.ErrorText();
    ASSERT_TRUE(writer.Value()->Plain("CREATE TABLE pages (body BLOB)"));
    // Each commit adds a page or more; past the mark the thread is asked.
    const int commits = SqliteCheckpointer::StartAtPages + 200;
    for (int i = 0; i < commits; ++i) {
      ASSERT_TRUE(writer.Value()->Plain("INSERT INTO pages VALUES (zeroblob(3000))"));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (checkpointer.Value()->Completed() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(checkpointer.Value()->Completed(), 1) << options.Path;
    // The file itself now holds rows (hundreds of pages), not only the WAL.
    EXPECT_GT(std::filesystem::file_size(options.Path), std::uintmax_t{1} << 20) << options.Path;
    auto counted = writer.Value()->Exec("SELECT COUNT(*) FROM pages", {});
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted.Value().First().Int(0), commits);
    writer.Value().reset();  // the writer goes first: its commits call the checkpointer
  }
}

}  // namespace
}  // namespace rask::server::sql
