// Nothing goes to the server for nobody: requests asked for, or due after a
// reply, once the player has signed out are refused on the device.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datastore/SavesFixture.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

// Asks for each kind of save and query in two states, signed out and guest, and expects no request
// from either. The same closures run in both rounds, so their callbacks add up.
TEST_F(SavesTest, EveryRequestIsRefusedWithoutASignedInPlayer) {
  user->Clan = UserClanRecord{12, {}};
  std::optional<bool> credited;
  int valueCallbacks = 0;
  struct Case {
    const char* what;
    std::function<void()> ask;
  };
  const std::vector<Case> cases = {
      {"progress", [&] { store.SaveData(10, 2, 1); }},
      {"progress totals", [&] { store.SaveData(); }},
      {"progress task", [&] { store.StartTask(store.IESaveData()); }},
      {"value", [&] { static_cast<void>(store.SaveValue("level", "three", [&] { ++valueCallbacks; })); }},
      {"metadata", [&] { store.SaveUserMetaData([&] { ++valueCallbacks; }); }},
      {"earned coins", [&] { store.SaveNewCoins(50); }},
      {"spent coins", [&] { EXPECT_FALSE(store.SubtractCoins(10)); }},
      {"coin total", [&] { store.SavenAllCoins(500); }},
      {"coin total task", [&] { store.StartTask(store.SetGameCoins(500)); }},
      {"coin pack",
       [&] {
         store.SetCoinPurchase({"rask.coins.1000", 1000, "r"}, [&](bool ok) { credited = ok; });
       }},
      {"play time",
       [&] {
         store.RecordTime();
         StepSeconds(5.0);
         store.StopAndSaveTime();
       }},
      {"play time task", [&] { store.StartTask(store.SetPlayTime(5)); }},
      {"clan score", [&] { store.SetClanScore(340); }},
      {"clan score task", [&] { store.StartTask(store.SetScoreToClan(340)); }},
      {"ban check", [&] { store.BanComprobation(); }},
      {"user request", [&] { store.GetUserInfo("alice"); }},
      {"ban", [&] { store.BanLocalUser("cheating"); }},
  };
  for (const bool guest : {false, true}) {
    if (guest) {
      store.OnLogin(user);
      store.SetIsGuest(true);
    } else {
      store.SignOut();
      // A clan score without a clan is dropped anyway; with clan 12 on the signed-out record, the
      // missing player is the only reason left to refuse it.
      store.LocalUser->Clan = UserClanRecord{12, {}};
    }
    for (const Case& c : cases) c.ask();
    Step();
    EXPECT_TRUE(http->Requests().empty()) << (guest ? "guest" : "signed out");
  }
  // The coin pack's callback hears false rather than nothing, so its caller learns of the refusal.
  EXPECT_EQ(credited, false);
  // Two cases pass this callback, value and metadata, and each runs in two rounds.
  EXPECT_EQ(valueCallbacks, 4) << "value callers are still called back";
  EXPECT_EQ(store.TasksRunning, 0);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "the play time not sent"));
}

TEST_F(SavesTest, WhatIsDueAfterAReplyIsNotSentOnceThePlayerSignedOut) {
  store.SaveData(10, 2, 1);
  store.SaveData(5, 1, 1);
  store.SaveNewCoins(50);
  EXPECT_TRUE(store.SubtractCoins(30));
  std::optional<bool> credited;
  store.SetCoinPurchase({"rask.coins.1000", 1000, "r"}, [&credited](bool ok) { credited = ok; });
  // The first progress save and the earned coins leave at once; the second progress save, the
  // spending of 30 and the coin pack wait for those replies.
  ASSERT_EQ(http->Requests().size(), 2U);

  store.SignOut();
  ASSERT_TRUE(Answer("ke_DataBase", "success"));
  ASSERT_TRUE(Answer("ke_DataBase", "save150"));
  Step();
  EXPECT_EQ(http->Requests().size(), 2U);
  // The 150 are the old 100 coins plus the 50 earned. The 30 to spend were accepted on the device
  // but not sent, so they are not taken off.
  EXPECT_EQ(user->Coins, 150) << "a reply still changes the record it was for";
  EXPECT_EQ(credited, false);
  EXPECT_FALSE(store.IsRunningTask());
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "the progress saved meanwhile not sent"));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "Coins not saved"));

  // Signed in again, the player's saves go out as before.
  store.OnLogin(user);
  store.SaveNewCoins(5);
  ASSERT_EQ(http->Requests().size(), 3U);
  // 150 confirmed coins plus 5; had the unsent spending of 30 been kept, this would be 125.
  EXPECT_EQ(http->Requests().back().Field("coins"), "155");
}

}  // namespace
}  // namespace rask::testing
