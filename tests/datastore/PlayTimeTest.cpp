/*
 * Runs the data store's play-time and clan-score saves against recorded requests and hand-made
 * replies. RecordTime marks a start on the game clock, StopAndSaveTime turns the elapsed time into
 * whole seconds and posts them, and the player's record changes only when the reply confirms the
 * addition. TasksRunning counts a play-time save from its request to its reply, while a clan score
 * goes out uncounted.
 */
#include <gtest/gtest.h>

#include "datastore/SavesFixture.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

TEST_F(SavesTest, NoMeasurementNoPlayTime) {
  store.StopAndSaveTime();
  EXPECT_TRUE(http->Requests().empty());
  store.RecordTime();
  store.SetIsGuest(true);
  // A guest's five measured seconds would be enough to send, so it is the guest flag that keeps
  // them on the device.
  StepSeconds(5.0);
  store.StopAndSaveTime();
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(SavesTest, AMatchSendsItsWholeSecondsAndTheConfirmedTotalIsKept) {
  user->PlayTime = 3600;
  store.RecordTime();
  StepSeconds(125.75);
  engine->Step(0.15F);  // 125.9 s on the game clock
  // 125.9 s are cut to 125, not rounded to 126; the reply adds them to the stored 3600, and the
  // 3725 s are logged as 01h:02m.
  store.StopAndSaveTime();
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"playTime", "125"}, {"name", "alice"}, {"typ", "3"}, {"hash", Hash("alice")}}));
  EXPECT_EQ(store.TasksRunning, 1);

  Answer(http->Last(), "successpt");
  EXPECT_EQ(store.TasksRunning, 0);
  EXPECT_EQ(user->PlayTime, 3725);
  EXPECT_EQ(updates(), 1);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Save Time: 125 Total Play Time: 01h:02m"));
}

TEST_F(SavesTest, OnlyAConfirmedAdditionCounts) {
  // Each pass breaks one half of the confirmation: 200 comes with the wrong word, 500 with the
  // right one. The preset 2 shows that a save takes and returns just its own place.
  for (const long status : {200L, 500L}) {
    store.TasksRunning = 2;  // another save in flight
    store.StartTask("SetPlayTime", store.SetPlayTime(60));
    EXPECT_EQ(store.TasksRunning, 3);
    Answer(http->Last(), status == 200 ? "success" : "successpt", status);
    EXPECT_EQ(store.TasksRunning, 2);
    EXPECT_EQ(user->PlayTime, 0);
    EXPECT_EQ(updates(), 0);
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "HTTP/1.1 500"));
}

TEST_F(SavesTest, SeveralExitsOfOneMatchCountEachSecondOnce) {
  store.RecordTime();
  StepSeconds(30.5);
  store.StopAndSaveTime();
  store.StopAndSaveTime();  // a second exit in the same frame
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Field("playTime"), "30");

  // At the second exit just 0.5 s was left, too little to send; now 10.5 s are open, so 10 goes
  // out.
  StepSeconds(10.0);
  store.StopAndSaveTime();
  ASSERT_EQ(http->Requests().size(), 2U);
  EXPECT_EQ(http->Requests().back().Field("playTime"), "10") << "the half second left over is kept";
  EXPECT_EQ(store.TasksRunning, 2);
}

TEST_F(SavesTest, ClanScoreGoesToTheClansScript) {
  store.SetClanScore(340);
  EXPECT_TRUE(http->Requests().empty()) << "no clan part";
  user->Clan = UserClanRecord{};
  store.SetClanScore(340);
  EXPECT_TRUE(http->Requests().empty()) << "in no clan";

  user->Clan->ClanID = 12;
  store.SetClanScore(340);
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Url, std::string(TestHostPath) + "ke_Clan.php");
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"type", "99"}, {"hash", Hash("")}, {"clanID", "12"}, {"settings", "340"}}));
  EXPECT_EQ(store.TasksRunning, 0);
  // An HTTP error is a failure before the body is read.
  Answer(http->Last(), "done", 500);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "HTTP/1.1 500"));
  EXPECT_FALSE(engine->GetLog().Contains(LogLevel::Info, "Clan Score update"));
  store.SetClanScore(340);
  Answer(http->Last(), "done");
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Clan Score update"));
  EXPECT_EQ(updates(), 0);
}

}  // namespace
}  // namespace rask::testing
