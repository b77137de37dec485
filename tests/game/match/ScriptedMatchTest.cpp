// The scripted match as the player lives it, on the engine's clock: bots and
// teams, the spawn notice and the switcher's icons, looking around, the pick-up
// prompt, the jump pad's landing, a bot's reload, decals, the music, and the
// bot's kill with the kill camera, the count-down and the respawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/lobby/GameScenesFixture.h"
#include "game/match/MatchHud.h"
#include "game/match/ScriptedMatch.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/world/Audio.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_FirstPersonController.h"
#include "platform/framework/match/ke_GunManager.h"
#include "presentation/DecalDestroyer.h"
#include "presentation/ke_GameTexts.h"

namespace rask::testing {
namespace {

using Paths = MatchHudPaths;

// Each test gets a fresh fixture: EnterMatch fills match and startedAt, and At then moves the
// clock to a moment counted from startedAt, so EnterMatch has to run first.
class ScriptedMatchTest : public GameScenesTest {
 protected:
  // Goes in through the lobby's play button, as a player does. The scene index is checked before
  // the lookup, since the match object is expected in that scene and the result is used at once.
  void EnterMatch() {
    ASSERT_TRUE(Click(LobbyScenePaths::PlayButton));
    Step();
    ASSERT_EQ(ActiveScene(), MatchSceneIndex);
    match = engine->Find(Paths::Match)->GetComponent<ScriptedMatch>();
    startedAt = engine->GetTime().GameTime();
  }
  // Steps to `seconds` of game time since the match started.
  void At(double seconds) { StepSecondsSince(startedAt, seconds); }
  std::string Preview() const {
    const auto& sprite = Find(Paths::WeaponPreview)->GetComponent<engine::ui::Image>()->GetSprite();
    return sprite ? sprite->Name : "<none>";
  }
  std::string IconOf(int gunID) const { return ke_GameData::Of(*engine).GetWeapon(gunID)->GunIcon->Name; }
  // The icon of the local player's equipped gun k (the chosen gun first).
  std::string EquippedIcon(std::size_t k) const {
    // Looks the manager up on each call and checks k against the list, so a missing gun manager or
    // a short list gives the fallback instead of a read past the end.
    const auto* guns = engine->FindObjectOfType<ke_GunManager>();
    return guns != nullptr && k < guns->PlayerEquip.size() ? IconOf(guns->PlayerEquip[k].GunID) : "";
  }
  float PivotAngle(bool roll) const {
    const engine::Quaternion q = Find(Paths::CameraPivot)->GetTransform().LocalRotation();
    // For a turn about one axis the quaternion holds sin(half angle) in that axis and cos(half
    // angle) in w, so twice the arc tangent is the signed angle. With z = 0.0436 and w = 0.9990
    // the roll is about 5 degrees. The x part gives the pitch in the same way.
    return 2.0F * std::atan2(roll ? q.z : q.x, q.w) * engine::Mathf::Rad2Deg;
  }

  ScriptedMatch* match = nullptr;
  double startedAt = 0.0;
};

// One continuous timeline: the moments passed to At only grow, and later checks build on what
// earlier ones left behind. A new check belongs at its place in time.
TEST_F(ScriptedMatchTest, TheMatchPlaysOutOnTheGameClock) {
  EnterMatch();
  Step(2);  // the game data loads, the bots join
  const auto& pool = ke_GameTexts::Instance().RandomNames;
  ASSERT_EQ(match->BotNames().size(), static_cast<std::size_t>(ScriptedMatch::BotCount));
  // A set drops duplicates, so equal sizes mean that no two bots share a name.
  EXPECT_EQ(std::set<std::string>(match->BotNames().begin(), match->BotNames().end()).size(),
            match->BotNames().size());
  for (const std::string& name : match->BotNames()) {
    EXPECT_NE(std::find(pool.begin(), pool.end(), name), pool.end()) << name;
  }
  EXPECT_EQ(TextAt(std::string(Paths::NamePlates) + "/Plate1"), match->BotNames()[0]);
  EXPECT_EQ(TextAt(Paths::Team1Label), "DELTA");
  EXPECT_EQ(TextAt(Paths::Team2Label), "RECON");
  EXPECT_NE(engine->Find("ActorNumber 1"), nullptr) << "bots are named after their owners";

  At(0.6);
  EXPECT_EQ(TextAt(Paths::Notice), "PLAYER STAR:\n<size=9><color=black>Alice</color></size>");
  EXPECT_EQ(Preview(), EquippedIcon(0)) << "the Player object is there: refreshed from the next frame";
  At(1.6);
  ASSERT_TRUE(Click(Paths::NextWeapon));
  EXPECT_EQ(Preview(), EquippedIcon(1));
  ASSERT_TRUE(Click(Paths::PreviousWeapon));
  EXPECT_EQ(Preview(), EquippedIcon(0));

  // The axis is at 1 for the steps from 1.6 to 1.9 s and back at 0 for those up to 2.4 s, which
  // gives the lean half a second to settle within 0.001 degrees.
  engine->GetInput().SetAxis("Mouse X", 1.0F);
  At(1.9);
  EXPECT_LT(PivotAngle(true), -0.1F) << "the view leans against the look";
  engine->GetInput().SetAxis("Mouse X", 0.0F);
  At(2.4);
  EXPECT_NEAR(PivotAngle(true), 0.0F, 1e-3F);

  At(2.6);
  EXPECT_EQ(TextAt(Paths::PickUpPrompt),
            "Pick up <color=#70ABFF>" + ke_GameData::Of(*engine).GetWeapon(1)->Name + "</color>");
  At(3.1);
  // Held only for the checks up to the landing. The local player is gone at 7.1 s, so later checks
  // look it up again.
  auto* controller = Find(Paths::LocalPlayer)->GetComponent<ke_FirstPersonController>();
  EXPECT_EQ(controller->PlatformJumps(), 1);
  EXPECT_EQ(engine->Statics<engine::AudioLog>().CountOf("JumpPad"), 1U);
  At(3.7);
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_GT(PivotAngle(false), 3.0F) << "the landing pitches the view down";
  At(4.2);
  EXPECT_EQ(engine->FindObjectsOfType<DecalDestroyer>().size(), 3U);
  At(6.0);
  EXPECT_TRUE(engine->FindObjectsOfType<DecalDestroyer>().empty()) << "back in the pool";
  // Both counts are compared, which shows that the reload finished and did not merely start.
  EXPECT_EQ(match->ReloadsEntered(), 1);
  EXPECT_EQ(match->ReloadsLeft(), 1);
  EXPECT_LT(std::fabs(PivotAngle(false)), 0.5F) << "level again";
  EXPECT_FLOAT_EQ(Find(Paths::Music)->GetComponent<engine::AudioSource>()->Volume(), 0.8F);

  At(7.1);
  ASSERT_TRUE(IsShown(Paths::KillCam));
  // The test does not fix which bot kills. It reads the name from the kill camera, checks that it
  // is a bot's, and holds the other texts to it.
  const std::string killer = TextAt(Paths::KillCamKiller);
  EXPECT_NE(std::find(match->BotNames().begin(), match->BotNames().end(), killer), match->BotNames().end());
  EXPECT_EQ(TextAt(Paths::KillCamSpectating), "<size=8>SPECTATING:</size>\n" + killer);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the health number open.
  EXPECT_EQ(TextAt(Paths::KillCamHealth).rfind("HEALTH: ", 0), 0U);
  EXPECT_EQ(TextAt(Paths::KillCamTitle), "KILLED IN ACTION");
  // The count shows 3 at 7.1 s and 1 at 9.1 s, one less each second, and the player is back by
  // 10.1 s.
  EXPECT_EQ(TextAt(Paths::Notice), "RESPAWN IN: 3");
  EXPECT_EQ(TextAt(Paths::PickUpPrompt), "");
  EXPECT_EQ(Find(Paths::LocalPlayer), nullptr);
  EXPECT_EQ(TextAt(Paths::LastKiller), killer);
  EXPECT_EQ(TextAt(MatchScenePaths::ScoreLine), "Score 0  Kills 0  Deaths 1");
  At(9.1);
  EXPECT_EQ(TextAt(Paths::Notice), "RESPAWN IN: 1");
  At(10.1);
  EXPECT_FALSE(IsShown(Paths::KillCam));
  // The first spawn and the respawn make two.
  EXPECT_EQ(match->Spawns(), 2);
  EXPECT_NE(Find(Paths::LocalPlayer), nullptr);
  EXPECT_EQ(TextAt(Paths::Notice), "PLAYER STAR:\n<size=9><color=black>Alice</color></size>");
  EXPECT_EQ(engine->FindObjectsOfType<DecalDestroyer>().size(), 3U) << "the pool's decals, reused";
  // Comes last so that errors logged during the death and the respawn count too.
  EXPECT_FALSE(Logged(engine::LogLevel::Error, ""));
}

}  // namespace
}  // namespace rask::testing
