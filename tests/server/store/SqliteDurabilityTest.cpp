// A writer process is killed (SIGKILL) at random moments, many times; every
// write it acknowledged must be found afterwards and the file must stay sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "server/store/Store.h"
#include "server/store/TempFolder.h"

namespace rask::server::testing {
namespace {

// Runs in the child: writes until killed, reporting each write once the store
// acknowledged it. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& url, std::int32_t id, int first, int report) {
  // The child opens its own store after the fork, because an SQLite connection must not be carried
  // across one. The exit codes 3 to 6 tell the parent which step failed.
  auto opened = MakeStore(url);
  if (!opened) _exit(3);
  Store& store = *opened.Value();
  for (int i = first;; ++i) {
    const std::string key = "k" + std::to_string(i);
    auto saved = store.SaveValue(id, key, "v" + std::to_string(i));
    if (!saved || saved.Value() != WriteOutcome::Applied) _exit(4);
    auto paid = store.ChangeCoins(id, 1, "durability", key);
    if (!paid || paid.Value().Outcome != CoinOutcome::Applied) _exit(5);
    // Sent only after both writes were acknowledged, so a number in the pipe vouches for the value
    // and the coin. A write this small to a pipe is atomic, so the parent never reads half a
    // number.
    if (write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(6);
  }
}

TEST(SqliteDurabilityTest, AcknowledgedWritesSurviveSigkill) {
  TempFolder folder("rask-store-durability");
  ASSERT_FALSE(folder.Path().empty());
  const std::string url = "sqlite:" + (folder.Path() / "durable.db").string();
  std::int32_t id = 0;
  {
    // The inner scope closes this store before the first fork, leaving the children no open
    // connection to inherit.
    auto store = MakeStore(url);
    ASSERT_TRUE(store.IsOk()) << store.ErrorText();
    NewAccount account;
    account.Name = "durable";
    auto created = store.Value()->CreateAccount(account);
    ASSERT_TRUE(created.IsOk());
    id = created.Value().Id;
  }

  const unsigned seed = std::random_device{}();
  // A failure prints the seed, with which the same delays can be drawn again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(5, 80);
  constexpr int kRounds = 30;
  std::set<int> acknowledged;
  int next = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      WriteUntilKilled(url, id, next, pipeEnds[1]);
    }
    // The parent must give up its copy of the write end, or the read loop below would never see
    // the end of the pipe and would hang.
    close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, its report is complete; what it wrote stays in the pipe after its
    // death.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
    int value = 0;
    while (read(pipeEnds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
      acknowledged.insert(value);
      // If 5 was the last number reported, the next child starts at 6, even if 6 had been written
      // but not reported. Its coin can then be paid twice, which the upper bound below allows for.
      next = std::max(next, value + 1);
    }
    close(pipeEnds[0]);
  }
  // With nothing acknowledged, the check for missing values would pass without testing anything.
  ASSERT_FALSE(acknowledged.empty());

  auto reopened = MakeStore(url);
  ASSERT_TRUE(reopened.IsOk()) << reopened.ErrorText();
  Store& store = *reopened.Value();
  EXPECT_EQ(store.IntegrityCheck().Value(), "ok");
  int missing = 0;
  for (int i : acknowledged) {
    auto value = store.LoadValue(id, "k" + std::to_string(i));
    ASSERT_TRUE(value.IsOk());
    if (value.Value() != std::optional<std::string>("v" + std::to_string(i))) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
  auto account = store.FindAccountById(id).Value();
  ASSERT_TRUE(account.has_value());
  // Each round may leave one coin that was written but not yet reported.
  const auto acked = static_cast<std::int32_t>(acknowledged.size());
  // With 1000 acknowledged writes and 30 rounds, the account may hold from 1000 to 1030 coins.
  EXPECT_GE(account->Coins, acked);
  EXPECT_LE(account->Coins, acked + kRounds);
  // Asks for a single entry, which must be the newest for its balance to match the account's
  // coins.
  auto ledger = store.CoinLedger(id, 1).Value();
  ASSERT_EQ(ledger.size(), 1U);
  EXPECT_EQ(ledger[0].Balance, account->Coins);  // balance and ledger were committed together
}

}  // namespace
}  // namespace rask::server::testing
