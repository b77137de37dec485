/*
 * Exercises the coin side of the store: rewards, spending, totals set outright and purchases,
 * against replies written by hand or by a small model server. Coin writes go out one at a time;
 * what arrives meanwhile waits, is merged where possible and is computed from the total confirmed
 * last. The player's copy in user->Coins moves only when a server total or a confirmation arrives.
 * Tests therefore alternate between calling the store, inspecting the request in flight and
 * answering it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/SavesFixture.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

// The game's web server as far as coins go: one that applies a "change" and
// names the new total, or one that only ever sets the total in "coins".
struct CoinServer {
  bool appliesChanges = true;
  std::int64_t coins = 100;

  // Handles a request as one of the two servers and returns the body to answer with. A purchase,
  // typ 7, credits a fixed 1500 here. When changes are applied, 100 with a change of 50 gives
  // "save150"; otherwise the total is overwritten and a bare "save" leaves the client to rely on
  // the total it sent.
  std::string Serve(const net::HttpRequest& request) {
    const auto field = [&request](std::string_view name) {
      // A field that is absent counts as 0.
      return std::stoll(net::FieldValue(request.Fields(), name).value_or("0"));
    };
    if (field("typ") == 7) {
      coins += 1500;
      return "success" + std::to_string(coins);
    }
    const auto change = net::FieldValue(request.Fields(), "change");
    if (appliesChanges && change) {
      coins += std::stoll(*change);
      return "save" + std::to_string(coins);
    }
    coins = field("coins");
    return "save";
  }
};

// The balance runs 100, 150 after the reward, 1650 after the credit and 1620 after the spend. Both
// kinds of server must end there, which works only if the total and the change sent with it agree
// at each step.
TEST_F(SavesTest, ChangesInFlightTogetherAndACreditBetweenThemEndExact) {
  for (const bool appliesChanges : {true, false}) {
    SCOPED_TRACE(appliesChanges ? "server applies changes" : "server sets totals");
    // The store is shared by both rounds, so the balance, the record and the event count start
    // afresh.
    user->Coins = 100;
    http->ClearRecord();
    updates() = 0;
    CoinServer server{appliesChanges};

    store.SaveNewCoins(50);
    // True means accepted for sending, not confirmed; the spend is still waiting behind the
    // reward.
    EXPECT_TRUE(store.SubtractCoins(30));
    ASSERT_EQ(http->Pending().size(), 1U) << "one coin write in flight";
    EXPECT_EQ(
        http->Last()->Fields(),
        Fields({{"coins", "150"}, {"name", "42"}, {"typ", "6"}, {"hash", Hash("42")}, {"change", "50"}}));
    EXPECT_TRUE(store.IsSavingCoins());
    EXPECT_EQ(store.TasksRunning, 0) << "coin saves are not counted";
    std::optional<bool> credited;
    store.SetCoinPurchase({"rask.coins.1500", 1500, "r"}, [&credited](bool ok) { credited = ok; });
    EXPECT_EQ(http->Pending().size(), 1U) << "the purchase waits its turn";
    EXPECT_EQ(user->Coins, 100) << "nothing changes before the server confirmed";

    // The reward, then the credit, then the spend computed from the credited total.
    const char* sent[] = {"7", "6"};
    for (const char* typ : sent) {
      net::HttpRequestPtr request = http->Last();
      ASSERT_TRUE(Answer(request, server.Serve(*request)));
      ASSERT_EQ(http->Pending().size(), 1U);
      EXPECT_EQ(http->Requests().back().Field("typ"), typ);
    }
    EXPECT_EQ(credited, true);
    EXPECT_EQ(user->Coins, 1650);
    // Worked out on sending, 1650 - 30. Taken at the time of the call it would have been 120 and
    // would wipe out the credit on a server that sets totals.
    EXPECT_EQ(http->Requests().back().Field("coins"), "1620");
    EXPECT_EQ(http->Requests().back().Field("change"), "-30");
    net::HttpRequestPtr spend = http->Last();
    ASSERT_TRUE(Answer(spend, server.Serve(*spend)));

    EXPECT_TRUE(http->Pending().empty());
    EXPECT_FALSE(store.IsSavingCoins());
    EXPECT_EQ(server.coins, 1620);
    EXPECT_EQ(user->Coins, 1620);
    // Three replies but two events, since the purchase raises none.
    EXPECT_EQ(updates(), 2) << "one change event per confirmed coin write";
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Player coins store successfully!"));
}

TEST_F(SavesTest, ChangesWaitingBehindAWriteGoAsOneAndCountForTheWallet) {
  EXPECT_TRUE(store.SubtractCoins(80));
  // The wallet check counts spends not yet confirmed: 100 - 80 leaves 20, too little for 30.
  EXPECT_FALSE(store.SubtractCoins(30)) << "20 left once the first spend is confirmed";
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "User wallet can't be negative"));
  EXPECT_FALSE(store.SubtractCoins(-5)) << "spending a negative amount would add coins";
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "SubtractCoins: -5 is not an amount to spend"));
  store.SaveNewCoins(10);
  store.SaveNewCoins(5);
  // Waiting rewards count too: 20 + 10 + 5 = 35 covers this exactly. The three waiting changes
  // then merge into one, 10 + 5 - 35 = -20.
  EXPECT_TRUE(store.SubtractCoins(35));
  ASSERT_EQ(http->Requests().size(), 1U);

  ASSERT_TRUE(Answer(http->Last(), "save20"));
  ASSERT_EQ(http->Requests().size(), 2U);
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"coins", "0"}, {"name", "42"}, {"typ", "6"}, {"hash", Hash("42")}, {"change", "-20"}}));

  // A total set outright drops the changes before it; later ones add to it.
  store.SaveNewCoins(1);
  store.SavenAllCoins(500);
  store.SaveNewCoins(7);
  ASSERT_TRUE(Answer(http->Last(), "save0"));
  ASSERT_EQ(http->Requests().size(), 3U);
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"coins", "507"}, {"name", "42"}, {"typ", "6"}, {"hash", Hash("42")}}));
  ASSERT_TRUE(Answer(http->Last(), "save"));
  EXPECT_EQ(user->Coins, 507);
  EXPECT_FALSE(store.IsSavingCoins());
}

TEST_F(SavesTest, ACoinChangeMadeByAnotherRequestMeanwhileIsSettled) {
  // A clan paid for at its creation while a reward is in flight: whether the
  // reward's total counts the price is not known, so one more write settles it.
  for (const bool appliesChanges : {true, false}) {
    SCOPED_TRACE(appliesChanges ? "server applies changes" : "server sets totals");
    user->Coins = 2000;
    CoinServer server{appliesChanges, 2000};
    store.SaveNewCoins(50);
    net::HttpRequestPtr reward = http->Last();
    server.coins -= 1500;  // the creation, handled before the reward
    // Takes the change and the total the server reported. The local copy follows at once, but the
    // reward in flight was computed from 2000 and may overwrite the price.
    store.CoinsChangedOnServer(-1500, 500);
    EXPECT_EQ(user->Coins, 500);
    ASSERT_TRUE(Answer(reward, server.Serve(*reward)));
    ASSERT_EQ(http->Pending().size(), 1U);
    // A server that applies changes is already at 500 + 50 = 550, one that sets totals went back
    // to 2050. A total of 550 with a change of 0 is right for both.
    EXPECT_EQ(http->Requests().back().Field("change"), "0");
    net::HttpRequestPtr settle = http->Last();
    ASSERT_TRUE(Answer(settle, server.Serve(*settle)));
    EXPECT_EQ(server.coins, 550);
    EXPECT_EQ(user->Coins, 550);
  }

  // With nothing in flight the reported total is taken as it is.
  http->ClearRecord();
  store.CoinsChangedOnServer(-100, 450);
  EXPECT_EQ(user->Coins, 450);
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(SavesTest, SpendingIsLimitedByTheWallet) {
  EXPECT_FALSE(store.SubtractCoins(101));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning,
                                        "User wallet can't be negative, coins will not be saved!."));
  EXPECT_TRUE(http->Requests().empty());

  // Spending the whole wallet is allowed; the limit is a balance of 0.
  EXPECT_TRUE(store.SubtractCoins(100));
  EXPECT_EQ(http->Requests().back().Field("coins"), "0");
  EXPECT_EQ(user->Coins, 100);
  Answer(http->Last(), "save");
  EXPECT_EQ(user->Coins, 0);
  EXPECT_EQ(updates(), 1);
}

TEST_F(SavesTest, NothingToSaveSendsNothing) {
  // Zero and negative rewards are dropped without a request, and so is whatever a guest does.
  store.SaveNewCoins(0);
  store.SaveNewCoins(-5);
  store.SetIsGuest(true);
  store.SaveNewCoins(50);
  store.SavenAllCoins(500);
  EXPECT_FALSE(store.SubtractCoins(10));
  EXPECT_TRUE(http->Requests().empty());

  store.SetIsGuest(false);
  // The same call that was ignored for the guest goes out now, so it was the flag that held it
  // back.
  store.SavenAllCoins(500);
  EXPECT_EQ(http->Requests().back().Field("coins"), "500");
}

TEST_F(SavesTest, CoinRepliesAreReadByTheirBody) {
  // `coins` is the player's balance after the reply, starting from 100 with a total of 10 sent. A
  // failed write must also free the way for the next, or the following row would have no request
  // to answer.
  struct Case {
    const char* body;
    long status;
    bool transport;
    int coins;
  };
  const Case cases[] = {
      {"save", 200, false, 10},                // the total sent
      {"save 7\n", 200, false, 7},             // the total the server names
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
  // Only the first two rows are confirmations, and only those raise the event.
  EXPECT_EQ(updates(), 2);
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
  // The server's total is taken as it stands; adding the pack to the old balance would give 1100.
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
  // A "success" counts only with a good status, and it is reported to the caller even if no number
  // follows.
  const Case cases[] = {
      {"error 3", 200, false, false},
      {"success 1500", 404, false, false},
      {"", 200, true, false},
      // Credited by the server: said so, and the copy waits for a total.
      {"success, thanks", 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Left empty until the callback runs, so a callback that never comes is told apart from a
    // refusal.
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
  // The callback still runs, at once and with false, so the caller is not left waiting.
  EXPECT_EQ(accepted, false);
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
}  // namespace rask::testing
