/*
 * Checks how a finished or abandoned match is saved and left. The fixture enters a match with a
 * running play clock, then the tests hand a result to ke_MatchEnd and read the recorded requests.
 * Replies are fed in by hand and time moves only by steps, so a test can stop between the saves,
 * the fade and the scene change. The last test runs the same flow with no data store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/DataStoreFixture.h"
#include "game/framework/ke_MatchEnd.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace rask::testing {
namespace {

// A match (scene 2) entered by a signed-in player in clan 12, with the
// framework's end-of-match flow and its closing fade.
class MatchEndTest : public DataStoreTest {
 protected:
  // The ban check is off so that the minute of play adds no request of its own to the exact lists
  // compared below.
  MatchEndTest() : DataStoreTest({{"BanComprobationInMid", false}}) {
    EXPECT_TRUE(engine->GetScenes().Register(2, "Match", [](engine::Engine&) {}));
    store = &CreateStore();
    auto user = User("alice");
    user->Clan = UserClanRecord{12, {}};
    store->OnLogin(user);
    EXPECT_TRUE(engine->GetScenes().LoadScene(2));
    Step();
    // The play clock starts here; the sixty seconds stepped next are what the play-time save must
    // report as 60.
    store->RecordTime();
    StepSeconds(60.0);

    engine::GameObject& fadeObject = engine->CreateGameObject("Fade");
    fade = &fadeObject.AddComponent<engine::ui::CanvasGroup>();
    fade->SetAlpha(0.0F);
    fadeObject.SetActive(false);
    end = &engine->CreateGameObject("MatchEnd").AddComponent<ke_MatchEnd>();
    end->FadeAlpha = fade;
  }

  // The script and kind of every request so far, in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> kinds;
    for (const auto& request : http->Requests()) {
      // The data base script gets its kind in typ and the clan script in type, so both keys are
      // tried.
      const auto kind = request.Field("typ") ? "typ " + *request.Field("typ")
                                             : "type " + request.Field("type").value_or("");
      kinds.push_back(request.Url.substr(request.Url.rfind('/') + 1) + " " + kind);
    }
    return kinds;
  }

  ke_DataBase* store = nullptr;
  engine::ui::CanvasGroup* fade = nullptr;
  ke_MatchEnd* end = nullptr;
};

TEST_F(MatchEndTest, TheEndOfTheMatchSavesInOrderAndWaitsForTheCountedSaves) {
  end->FinishMatch({300, 3, 1, 40});
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ke_DataBase.php typ 1", "ke_DataBase.php typ 3",
                                              "ke_DataBase.php typ 6", "ke_Clan.php type 99"}));
  EXPECT_EQ(http->Requests()[0].Field("score"), "300");
  EXPECT_EQ(http->Requests()[1].Field("playTime"), "60");
  EXPECT_EQ(http->Requests()[2].Field("coins"), "40");
  EXPECT_EQ(http->Requests()[3].Field("settings"), "300");
  EXPECT_TRUE(fade->GetGameObject().ActiveSelf());

  end->FinishMatch({300, 3, 1, 40});
  EXPECT_EQ(http->Requests().size(), 4U) << "the way out is taken once";

  for (int i = 0; i < 8; ++i) Step();
  EXPECT_EQ(fade->Alpha(), 1.0F);
  EXPECT_TRUE(end->IsWaitingForSaves());
  EXPECT_EQ(ActiveScene(), 2) << "the progress and play-time saves are still in flight";

  // This reply settles the progress save alone, so three more steps must not change the scene.
  ASSERT_TRUE(Answer("ke_DataBase", "success"));
  Step(3);
  EXPECT_EQ(ActiveScene(), 2);
  // The play-time save is the next pending DataBase request; coin and clan
  // replies are not waited for.
  ASSERT_TRUE(Answer("ke_DataBase", "error"));
  // An error reply ends the wait just as a success does, and one step then changes the scene.
  Step();
  EXPECT_EQ(ActiveScene(), 1);
}

// The player has a clan and the result holds 10 coins, yet neither a clan nor a coin save goes
// out.
TEST_F(MatchEndTest, LeavingEarlySavesProgressAndTimeOnly) {
  end->LeaveMatch({100, 1, 0, 10});
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ke_DataBase.php typ 1", "ke_DataBase.php typ 3"}));
  EXPECT_TRUE(end->IsLeaving());
}

// The zero coin count drops the coin save, while the clan save is still sent with a score of 0.
TEST_F(MatchEndTest, NoCoinsEarnedNoCoinSave) {
  end->FinishMatch({0, 0, 2, 0});
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ke_DataBase.php typ 1", "ke_DataBase.php typ 3",
                                              "ke_Clan.php type 99"}));
}

TEST_F(DataStoreTest, WithoutAStoreTheMatchIsLeftAfterTheFade) {
  EXPECT_TRUE(engine->GetScenes().Register(2, "Match", [](engine::Engine&) {}));
  EXPECT_TRUE(engine->GetScenes().LoadScene(2));
  Step();
  auto& end = engine->CreateGameObject("MatchEnd").AddComponent<ke_MatchEnd>();
  end.FinishMatch({100, 1, 0, 10});
  Step();
  Step();
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
}  // namespace rask::testing
