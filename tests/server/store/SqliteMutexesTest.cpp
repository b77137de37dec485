// The mutexes the store hands SQLite: installed before SQLite starts, and
// behaving as SQLite expects of each kind (recursive ones re-entered by
// their holder, fast ones refusing another thread, static ones shared).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "server/store/SqliteMutexes.h"

namespace rask::server::sql {
namespace {

TEST(SqliteMutexes, InstalledBeforeSqliteStartsAndBehaveAsEachKindMust) {
  // Under ctest each test runs in a process of its own, where nothing has
  // started SQLite yet; a run of the whole binary may have started it.
  if (!UseSpinningSqliteMutexes()) GTEST_SKIP() << "SQLite already runs in this process";
  ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
  EXPECT_FALSE(UseSpinningSqliteMutexes()) << "too late once SQLite runs";

  sqlite3_mutex* recursive = sqlite3_mutex_alloc(SQLITE_MUTEX_RECURSIVE);
  ASSERT_NE(recursive, nullptr);
  sqlite3_mutex_enter(recursive);
  EXPECT_EQ(sqlite3_mutex_try(recursive), SQLITE_OK) << "its holder may take it again";
  int fromOther = SQLITE_OK;
  std::thread([&] { fromOther = sqlite3_mutex_try(recursive); }).join();
  EXPECT_EQ(fromOther, SQLITE_BUSY);
  sqlite3_mutex_leave(recursive);
  sqlite3_mutex_leave(recursive);
  std::thread([&] {
    fromOther = sqlite3_mutex_try(recursive);
    if (fromOther == SQLITE_OK) sqlite3_mutex_leave(recursive);
  }).join();
  EXPECT_EQ(fromOther, SQLITE_OK) << "left as often as taken, it is free";
  sqlite3_mutex_free(recursive);

  sqlite3_mutex* fast = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
  ASSERT_NE(fast, nullptr);
  sqlite3_mutex_enter(fast);
  std::thread([&] { fromOther = sqlite3_mutex_try(fast); }).join();
  EXPECT_EQ(fromOther, SQLITE_BUSY);
  sqlite3_mutex_leave(fast);
  sqlite3_mutex_free(fast);

  EXPECT_EQ(sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1), sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1));
  EXPECT_NE(sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1), sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP2));
  EXPECT_EQ(sqlite3_mutex_alloc(99), nullptr);

  // And SQLite runs on them.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace
}  // namespace rask::server::sql
