// Store throughput for the requests a game server sees most: progress saves
// (typ 1), play time (typ 3), the periodic ban check, the account read of a
// sign-in and coin changes. SQLite in a temporary file by default; set
// RASK_BENCH_PG_URL to a postgresql:// URL of an empty database to measure
// PostgreSQL as well.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/store/Store.h"

namespace rask::server {
namespace {

// Players are numbered 0 to 999; Populate creates them and Run wraps its counter at the same
// bound, so each operation names an account that was set up.
constexpr int kAccounts = 1000;

struct Target {
  std::unique_ptr<Store> store;
  std::string folder;  // the SQLite file's temporary folder, removed at exit
  // The store is closed first, so that the database file is no longer in use when its folder goes.
  // Errors go to a code because a destructor must not throw. The folder is empty for PostgreSQL,
  // where nothing is removed.
  ~Target() {
    store.reset();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

void Populate(Store& store) {
  for (int i = 0; i < kAccounts; ++i) {
    NewAccount account;
    account.Name = "player" + std::to_string(i);
    account.Nick = account.Name;
    account.PasswordHash = "$argon2id$bench";
    account.Coins = 1000;
    (void)store.CreateAccount(account);  // already there when the database is reused
  }
}

// Opens and fills each store once and shares it between all benchmarks and their threads. The lock
// is held throughout, so threads that arrive together wait for a filled store. Returns null on
// failure and leaves the slot empty, so the next call tries again.
Store* Open(const std::string& which) {
  static std::mutex lock;
  static std::unique_ptr<Target> sqlite;
  static std::unique_ptr<Target> postgres;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = which == "sqlite" ? sqlite : postgres;
  if (slot) return slot->store.get();
  std::string url;
  auto target = std::make_unique<Target>();
  if (which == "sqlite") {
    std::string pattern = (std::filesystem::temp_directory_path() / "rask-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so from here on pattern holds the path
    // of the real folder.
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    // Recorded before the store is opened, so that an early return still removes the folder
    // through the destructor.
    target->folder = pattern;
    url = "sqlite:" + pattern + "/bench.db";
  } else {
    const char* pg = std::getenv("RASK_BENCH_PG_URL");
    if (pg == nullptr) return nullptr;
    url = pg;
  }
  StoreOptions options;
  // One for each thread at the top of the thread range in RASK_STORE_BENCH.
  options.PoolSize = 16;
  auto made = MakeStore(url, options);
  if (!made) return nullptr;
  target->store = std::move(made).Value();
  Populate(*target->store);
  slot = std::move(target);
  return slot->store.get();
}

// Drives one operation over the accounts in turn; op gets the store and a player number and
// returns false on failure, which ends the benchmark with an error.
template <class Op>
void Run(benchmark::State& state, const std::string& which, Op op) {
  Store* store = Open(which);
  if (store == nullptr) {
    state.SkipWithError(which == "sqlite" ? "cannot open SQLite"
                                          : "set RASK_BENCH_PG_URL to measure PostgreSQL");
    return;
  }
  // Spreads the threads over the accounts: thread 0 starts at player 0, thread 1 at 7919 % 1000 =
  // 919 and thread 2 at 838.
  int i = static_cast<int>(state.thread_index()) * 7919;
  for (auto _ : state) {
    const int player = i++ % kAccounts;
    if (!op(*store, player)) {
      state.SkipWithError("store operation failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

std::string Name(int player) { return "player" + std::to_string(player); }

void ProgressSave(benchmark::State& state, const std::string& which) {
  Run(state, which, [](Store& s, int p) { return s.SetProgress(Name(p), p, p, p * 10).IsOk(); });
}
void PlayTime(benchmark::State& state, const std::string& which) {
  Run(state, which, [](Store& s, int p) { return s.AddPlayTime(Name(p), 1).IsOk(); });
}
void BanCheck(benchmark::State& state, const std::string& which) {
  Run(state, which, [](Store& s, int p) { return s.FindBan(Name(p)).IsOk(); });
}
void SignInRead(benchmark::State& state, const std::string& which) {
  Run(state, which, [](Store& s, int p) { return s.FindAccountByName(Name(p)).IsOk(); });
}
void CoinChange(benchmark::State& state, const std::string& which) {
  Run(state, which, [](Store& s, int p) {
    // Takes ids to be the player number plus one, as when Populate fills an empty database from 1
    // upwards. Even players gain a coin and odd ones lose one, so player 0 is id 1 with +1.
    auto r = s.ChangeCoins(p + 1, (p % 2 == 0) ? 1 : -1, "bench");
    return r.IsOk();
  });
}

// Registers one operation for both databases with 1, 2, 4, 8 and 16 threads. Real time is used
// because a thread waiting for the database spends no CPU time. The last semicolon comes from the
// place of use.
#define RASK_STORE_BENCH(fn)                                                                             \
  BENCHMARK_CAPTURE(fn, sqlite, std::string("sqlite"))->ThreadRange(1, 16)->UseRealTime()->MinTime(0.5); \
  BENCHMARK_CAPTURE(fn, postgres, std::string("postgres"))->ThreadRange(1, 16)->UseRealTime()->MinTime(0.5)

RASK_STORE_BENCH(ProgressSave);
RASK_STORE_BENCH(PlayTime);
RASK_STORE_BENCH(BanCheck);
RASK_STORE_BENCH(SignInRead);
RASK_STORE_BENCH(CoinChange);

}  // namespace
}  // namespace rask::server

BENCHMARK_MAIN();
