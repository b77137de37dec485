// Coins, the ledger, coin-pack receipts and shop purchases, on every backend.
#include <numeric>
#include <thread>
#include <vector>

#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

TEST_F(StoreTest, CoinChangesStayInRangeAndAreLedgered) {
  const auto id = MakeAccount("frank", 100);
  struct Case {
    std::int64_t delta;
    CoinOutcome outcome;
    std::int32_t balance;
  } cases[] = {
      {-30, CoinOutcome::Applied, 70},
      {-71, CoinOutcome::Insufficient, 70},
      {-70, CoinOutcome::Applied, 0},
      {2147483647, CoinOutcome::Applied, 2147483647},
      {1, CoinOutcome::Overflow, 2147483647},
      {-2147483647, CoinOutcome::Applied, 0},
      {0, CoinOutcome::Applied, 0},
      {-9223372036854775807LL, CoinOutcome::Insufficient, 0},
      {9223372036854775807LL, CoinOutcome::Overflow, 0},
  };
  for (const auto& c : cases) {
    auto changed = store->ChangeCoins(id, c.delta, "match", "round");
    ASSERT_TRUE(changed.IsOk()) << changed.ErrorText();
    EXPECT_EQ(changed.Value().Outcome, c.outcome) << c.delta;
    EXPECT_EQ(changed.Value().Coins, c.balance) << c.delta;
    EXPECT_EQ(Get(id).Coins, c.balance) << c.delta;
  }
  EXPECT_EQ(store->ChangeCoins(999, 5, "match").Value().Outcome, CoinOutcome::NotFound);

  // Four applied non-zero changes plus the starting coins; refusals leave no line.
  auto ledger = store->CoinLedger(id, 100);
  ASSERT_TRUE(ledger.IsOk());
  ASSERT_EQ(ledger.Value().size(), 5U);
  EXPECT_EQ(ledger.Value().front().Delta, -2147483647);  // newest first
  EXPECT_EQ(ledger.Value().front().Balance, 0);
  EXPECT_EQ(ledger.Value().front().Cause, "match");
  EXPECT_EQ(ledger.Value().front().Reference, "round");
  EXPECT_EQ(ledger.Value().back().Cause, "start");
}

TEST_F(StoreTest, SetCoinsWritesTheDifference) {
  const auto id = MakeAccount("gina", 40);
  EXPECT_EQ(store->SetCoins(id, 65, "set").Value().Coins, 65);
  EXPECT_EQ(store->SetCoins(id, 65, "set").Value().Outcome, CoinOutcome::Applied);
  EXPECT_EQ(store->SetCoins(id, 5, "set").Value().Coins, 5);
  EXPECT_FALSE(store->SetCoins(id, -1, "set").IsOk());
  EXPECT_EQ(store->SetCoins(999, 1, "set").Value().Outcome, CoinOutcome::NotFound);
  auto ledger = store->CoinLedger(id, 10).Value();
  ASSERT_EQ(ledger.size(), 3U);
  EXPECT_EQ(ledger[0].Delta, -60);
  EXPECT_EQ(ledger[1].Delta, 25);
  EXPECT_EQ(Get(id).Coins, 5);
}

TEST_F(StoreTest, SixtyFourThreadsOfCoinChangesEndAtTheExactTotal) {
  constexpr int kThreads = 64;
  constexpr int kChanges = 1000;
  const auto id = MakeAccount("hank", 0);
  auto other = Open();  // half the threads go through a second node
  std::atomic<std::int64_t> applied{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *other;
      // Spenders race earners, so some spends meet an empty wallet and must be refused.
      const std::int64_t delta = (t % 4 == 3) ? -3 : 2;
      for (int i = 0; i < kChanges; ++i) {
        auto changed = s.ChangeCoins(id, delta, "match");
        if (!changed) {
          ++failures;
        } else if (changed.Value().Outcome == CoinOutcome::Applied) {
          applied += delta;
        } else if (changed.Value().Outcome != CoinOutcome::Insufficient) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(Get(id).Coins, applied.load());
  auto ledger = store->CoinLedger(id, 1000).Value();
  ASSERT_FALSE(ledger.empty());
  EXPECT_EQ(ledger.front().Balance, applied.load());
}

TEST_F(StoreTest, ReceiptIsCreditedOncePerTransaction) {
  const auto id = MakeAccount("ivy", 10);
  const auto other = MakeAccount("jack", 0);
  CoinPackReceipt receipt{"tx-1", "coins.pack.500", 500, R"({"sig":"..."})"};
  auto first = store->CreditReceipt(id, receipt);
  ASSERT_TRUE(first.IsOk()) << first.ErrorText();
  EXPECT_EQ(first.Value().Outcome, CoinOutcome::Applied);
  EXPECT_EQ(first.Value().Coins, 510);
  EXPECT_EQ(store->CreditReceipt(id, receipt).Value().Outcome, CoinOutcome::AlreadyCredited);
  EXPECT_EQ(store->CreditReceipt(other, receipt).Value().Outcome, CoinOutcome::AlreadyCredited);
  EXPECT_EQ(store->CreditReceipt(999, {"tx-2", "p", 1, ""}).Value().Outcome, CoinOutcome::NotFound);
  EXPECT_FALSE(store->CreditReceipt(id, {"", "p", 1, ""}).IsOk());
  EXPECT_EQ(Get(id).Coins, 510);
  EXPECT_EQ(Get(other).Coins, 0);
  auto ledger = store->CoinLedger(id, 1).Value();
  ASSERT_EQ(ledger.size(), 1U);
  EXPECT_EQ(ledger[0].Cause, "receipt");
  EXPECT_EQ(ledger[0].Reference, "tx-1");

  // A credit refused for overflow does not use the transaction up.
  ASSERT_TRUE(store->SetCoins(other, 2147483600, "admin").IsOk());
  EXPECT_EQ(store->CreditReceipt(other, {"tx-3", "p", 100, ""}).Value().Outcome, CoinOutcome::Overflow);
  ASSERT_TRUE(store->SetCoins(other, 0, "admin").IsOk());
  EXPECT_EQ(store->CreditReceipt(other, {"tx-3", "p", 100, ""}).Value().Coins, 100);
}

TEST_F(StoreTest, OneReceiptSubmittedHundredTimesAtOnceIsCreditedOnce) {
  const auto id = MakeAccount("kate", 0);
  auto other = Open();
  std::atomic<int> credited{0};
  std::atomic<int> repeated{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 100; ++t) {
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *other;
      auto result = s.CreditReceipt(id, {"tx-race", "coins.pack.100", 100, "receipt"});
      if (result && result.Value().Outcome == CoinOutcome::Applied) ++credited;
      if (result && result.Value().Outcome == CoinOutcome::AlreadyCredited) ++repeated;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(credited.load(), 1);
  EXPECT_EQ(repeated.load(), 99);
  EXPECT_EQ(Get(id).Coins, 100);
}

TEST_F(StoreTest, ShopPurchaseNeedsTheStoredLineAndTheCoins) {
  const auto id = MakeAccount("liam", 300);
  struct Case {
    const char* oldLine;
    const char* newLine;
    std::int32_t price;
    ShopOutcome outcome;
    std::int32_t coins;
    const char* stored;
  } cases[] = {
      {"", "0,3-", 100, ShopOutcome::Bought, 200, "0,3-"},
      {"", "0,5-", 100, ShopOutcome::LineChanged, 200, "0,3-"},           // stale list
      {"0,3-", "0,3-0,5-", 201, ShopOutcome::Insufficient, 200, "0,3-"},  // one coin short
      {"0,3-", "0,3-0,5-", 200, ShopOutcome::Bought, 0, "0,3-0,5-"},
      {"0,3-0,5-", "0,3-0,5-1,2-", 0, ShopOutcome::Bought, 0, "0,3-0,5-1,2-"},
  };
  for (const auto& c : cases) {
    auto bought = store->BuyItem(id, c.oldLine, c.newLine, c.price, c.newLine);
    ASSERT_TRUE(bought.IsOk()) << bought.ErrorText();
    EXPECT_EQ(bought.Value().Outcome, c.outcome) << c.newLine;
    EXPECT_EQ(bought.Value().Coins, c.coins) << c.newLine;
    const Account a = Get(id);
    EXPECT_EQ(a.Coins, c.coins);
    EXPECT_EQ(a.Purchases, c.stored);
  }
  EXPECT_EQ(store->BuyItem(999, "", "0,1-", 1, "0,1").Value().Outcome, ShopOutcome::NotFound);
  EXPECT_FALSE(store->BuyItem(id, "", "", -1, "").IsOk());
  auto ledger = store->CoinLedger(id, 10).Value();
  ASSERT_EQ(ledger.size(), 3U);  // two paid purchases and the start; the free one moved no coins
  EXPECT_EQ(ledger[0].Cause, "shop");
  EXPECT_EQ(ledger[0].Delta, -200);
}

TEST_F(StoreTest, RacingPurchasesFromOneListBuyOnce) {
  const auto id = MakeAccount("mia", 1000);
  auto other = Open();
  std::atomic<int> bought{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *other;
      const std::string line = "0," + std::to_string(t) + "-";
      auto result = s.BuyItem(id, "", line, 100, line);
      if (result && result.Value().Outcome == ShopOutcome::Bought) ++bought;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(bought.load(), 1);
  EXPECT_EQ(Get(id).Coins, 900);
}

}  // namespace
}  // namespace rask::server::testing
