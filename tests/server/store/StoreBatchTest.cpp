// Writes gathered into one batch (the server's write lane), on every backend:
// each write reports its own outcome at once, a refused one changes nothing
// of the others, and batches running beside ordinary writers lose nothing.
#include <thread>
#include <vector>

#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

TEST_F(StoreTest, BatchedWritesReportTheirOwnOutcomesAndAreAllKept) {
  const std::int32_t alice = MakeAccount("alice", 10);
  const std::int32_t bob = MakeAccount("bob", 5);
  std::optional<std::int32_t> playTime;
  Result<CoinResult> refused = CoinResult{};
  Result<CoinResult> spent = CoinResult{};
  Result<WriteOutcome> missing = WriteOutcome::Applied;
  const Status saved = store->RunBatch([&] {
    EXPECT_EQ(store->SetProgress("alice", 7, 8, 9).ValueOr(WriteOutcome::NotFound), WriteOutcome::Applied);
    playTime = store->AddPlayTime("bob", 60).ValueOr(std::nullopt);
    refused = store->ChangeCoins(alice, -100, "test");  // rolled back on its own
    spent = store->ChangeCoins(alice, -4, "test");      // sees the batch's state
    missing = store->SetProgress("nobody", 1, 1, 1);
    // A nested batch joins the outer one.
    EXPECT_TRUE(store->RunBatch([&] { EXPECT_TRUE(store->ChangeCoins(bob, 2, "test").IsOk()); }).IsOk());
  });
  ASSERT_TRUE(saved.IsOk()) << saved.ErrorText();
  EXPECT_EQ(playTime, 60);
  ASSERT_TRUE(refused.IsOk() && spent.IsOk() && missing.IsOk());
  EXPECT_EQ(refused.Value().Outcome, CoinOutcome::Insufficient);
  EXPECT_EQ(spent.Value().Coins, 6);
  EXPECT_EQ(missing.Value(), WriteOutcome::NotFound);

  const Account a = Get(alice);
  EXPECT_EQ(std::make_tuple(a.Kills, a.Deaths, a.Score, a.Coins), std::make_tuple(7, 8, 9, 6));
  const Account b = Get(bob);
  EXPECT_EQ(std::make_tuple(b.PlayTime, b.Coins), std::make_tuple(60, 7));
  auto ledger = store->CoinLedger(alice, 10);
  ASSERT_TRUE(ledger.IsOk());
  EXPECT_EQ(ledger.Value().size(), 2U) << "the start and the one change that was applied";
}

TEST_F(StoreTest, BatchesBesideOrdinaryWritersLoseNothing) {
  const std::int32_t id = MakeAccount("carol");
  constexpr int kThreads = 8;
  constexpr int kRounds = 50;
  constexpr int kPerBatch = 5;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        if (t % 2 == 0) {
          const Status saved = store->RunBatch([&] {
            for (int i = 0; i < kPerBatch; ++i) EXPECT_TRUE(store->ChangeCoins(id, 1, "test").IsOk());
          });
          EXPECT_TRUE(saved.IsOk()) << saved.ErrorText();
        } else {
          EXPECT_TRUE(store->AddPlayTime("carol", 1).IsOk());
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const Account c = Get(id);
  EXPECT_EQ(c.Coins, kThreads / 2 * kRounds * kPerBatch);
  EXPECT_EQ(c.PlayTime, kThreads / 2 * kRounds);
}

}  // namespace
}  // namespace rask::server::testing
