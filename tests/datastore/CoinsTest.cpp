#include <gtest/gtest.h>

#include <optional>

#include "datastore/SavesFixture.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

TEST_F(SavesTest, ChangesInOneFrameSendTotalsAndTheLastReplyWins) {
  store.SaveNewCoins(50);
  EXPECT_TRUE(store.SubtractCoins(30));
  ASSERT_EQ(http->Pending().size(), 2U);
  const auto earned = http->Pending()[0];
  const auto spent = http->Pending()[1];
  EXPECT_EQ(earned->Fields(), Fields({{"coins", "150"}, {"name", "42"}, {"typ", "6"}, {"hash", Hash("42")}}));
  EXPECT_EQ(spent->Fields().front(), (net::FormField{"coins", "70"}));
  EXPECT_EQ(user->Coins, 100) << "nothing changes before the server confirmed";
  EXPECT_EQ(store.TasksRunning, 0) << "coin saves are not counted";

  Answer(spent, "save");
  EXPECT_EQ(user->Coins, 70);
  Answer(earned, "save");
  EXPECT_EQ(user->Coins, 150);
  EXPECT_EQ(updates(), 2);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Player coins store successfully!"));
}

TEST_F(SavesTest, SpendingIsLimitedByTheWallet) {
  EXPECT_FALSE(store.SubtractCoins(101));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning,
                                        "User wallet can't be negative, coins will not be saved!."));
  EXPECT_TRUE(http->Requests().empty());

  EXPECT_TRUE(store.SubtractCoins(100));
  EXPECT_EQ(http->Requests().back().Field("coins"), "0");
  EXPECT_EQ(user->Coins, 100);
  Answer(http->Last(), "save");
  EXPECT_EQ(user->Coins, 0);
  EXPECT_EQ(updates(), 1);
}

TEST_F(SavesTest, NothingToSaveSendsNothing) {
  store.SaveNewCoins(0);
  store.SaveNewCoins(-5);
  store.SetIsGuest(true);
  store.SaveNewCoins(50);
  store.SavenAllCoins(500);
  EXPECT_FALSE(store.SubtractCoins(10));
  EXPECT_TRUE(http->Requests().empty());

  store.SetIsGuest(false);
  store.SavenAllCoins(500);
  EXPECT_EQ(http->Requests().back().Field("coins"), "500");
}

TEST_F(SavesTest, CoinRepliesAreReadByTheirBody) {
  struct Case {
    const char* body;
    long status;
    bool transport;
    int coins;
  };
  const Case cases[] = {
      {"save", 200, false, 10},
      {"error save failed", 500, false, 100},  // an HTTP error is a failure, whatever the body
      {"refused", 200, false, 100},
      {"", 200, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    user->Coins = 100;
    store.SavenAllCoins(10);
    if (c.transport) {
      ASSERT_TRUE(Fail(http->Last(), net::TransportError::Timeout));
    } else {
      Answer(http->Last(), c.body, c.status);
    }
    EXPECT_EQ(user->Coins, c.coins);
  }
  EXPECT_EQ(updates(), 1);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "refused"));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "HTTP/1.1 500"));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "Request timeout"));
}

TEST_F(SavesTest, ACoinPackPurchaseIsRecordedAndCredited) {
  std::optional<bool> accepted;
  store.SetCoinPurchase({"rask.coins.1000", 1000, "receipt \"x\""}, [&accepted](bool ok) { accepted = ok; });
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"hash", Hash("42")},
                    {"typ", "7"},
                    {"name", "42"},
                    {"data", R"({"productID":"rask.coins.1000","coins":1000,"receipt":"receipt \"x\""})"}}));
  EXPECT_FALSE(accepted.has_value());
  Answer(http->Last(), "success 1500\n");
  EXPECT_EQ(accepted, true);
  EXPECT_EQ(user->Coins, 1500);
  EXPECT_EQ(updates(), 0) << "the purchase flow refreshes itself";
}

TEST_F(SavesTest, PurchaseRepliesOtherThanATotal) {
  struct Case {
    const char* body;
    long status;
    bool transport;
    bool accepted;
  };
  const Case cases[] = {
      {"error 3", 200, false, false},
      {"success 1500", 404, false, false},
      {"", 200, true, false},
      // Credited by the server: said so, and the copy waits for a total.
      {"success, thanks", 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::optional<bool> accepted;
    store.SetCoinPurchase({"rask.coins.1000", 1000, "r"}, [&accepted](bool ok) { accepted = ok; });
    if (c.transport) {
      ASSERT_TRUE(Fail(http->Last(), net::TransportError::CannotConnect));
    } else {
      Answer(http->Last(), c.body, c.status);
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(user->Coins, 100);
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "the reply carries no coin total"));
}

TEST_F(DataStoreTest, APurchaseWithoutASignedInPlayerIsNotSent) {
  ke_DataBase& store = CreateStore();
  std::optional<bool> accepted;
  store.SetCoinPurchase({"rask.coins.1000", 1000, "r"}, [&accepted](bool ok) { accepted = ok; });
  EXPECT_EQ(accepted, false);
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
}  // namespace rask::testing
