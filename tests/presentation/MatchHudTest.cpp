// The match HUD and world behaviours: kill camera, team colours, arm
// textures, jump pads, decals and short-lived objects, the last-killer label
// and the owner's name on networked objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Collider.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_FirstPersonController.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_Health.h"
#include "platform/framework/match/ke_KillFeed.h"
#include "platform/framework/match/ke_NetworkView.h"
#include "platform/framework/match/ke_ObjectPool.h"
#include "platform/framework/match/ke_TeamSettings.h"
#include "presentation/ChangeName.h"
#include "presentation/DecalDestroyer.h"
#include "presentation/DestroyAfter.h"
#include "presentation/Playername.h"
#include "presentation/ke_FPArmsMaterial.h"
#include "presentation/ke_GraphicTeamColor.h"
#include "presentation/ke_JumpPlatform.h"
#include "presentation/ke_KillCamUI.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::Text;

// Builds small scenes for match HUD and world components and checks what they show or do.
// KillCamTest fills a weapon table, adds a game manager and wires a panel's texts and image by
// hand, then compares the display for different killers and guns. The WorldTest cases build their
// own objects, while DecalTest adds an object pool and a longer frame for measuring lifetimes.
// Components that do their work on a frame are stepped before they are checked.
std::shared_ptr<engine::Sprite> Icon(const std::string& name) {
  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(name, 128, 64), {0, 0, 128, 64});
  sprite->Name = name;
  return sprite;
}

// Fills in only the two names; the other fields keep KillFeed's defaults.
KillFeed Kill(std::string killer, std::string killed) {
  KillFeed line;
  line.Killer = std::move(killer);
  line.Killed = std::move(killed);
  return line;
}

class KillCamTest : public SteppedEngineTest {
 protected:
  KillCamTest() {
    ke_GameData& data = ke_GameData::Of(*engine);
    // Two entries, so gun 1 is the last valid index; the tests use 7 and -1 as indices outside the
    // table.
    data.AllWeapons = {ke_GunInfo{}, ke_GunInfo{}};
    data.AllWeapons[1].Name = "K&m Sub-Machine Gun";
    data.AllWeapons[1].GunIcon = Icon("GunIcons/KM");
    manager = &engine->CreateGameObject("GameManager").AddComponent<ke_GameManager>();
    GameObject& panel = engine->CreateGameObject("KillCamUI");
    cam = &panel.AddComponent<ke_KillCamUI>();
    cam->KillerNameText = &engine->CreateGameObject("Killer", &panel).AddComponent<Text>();
    cam->KillerHealthText = &engine->CreateGameObject("Health", &panel).AddComponent<Text>();
    cam->GunNameText = &engine->CreateGameObject("Gun", &panel).AddComponent<Text>();
    cam->GunImage = &engine->CreateGameObject("GunImage", &panel).AddComponent<Image>();
    cam->KillCamSpectatingText = &engine->CreateGameObject("Spectating", &panel).AddComponent<Text>();
  }

  // Players and bots keep their health in different components, and isRealPlayer has to match the
  // one added here. The actor is registered under the name that remains once the killer's "(die)"
  // marks are removed.
  void AddActor(const std::string& name, bool real, float health) {
    GameObject& body = engine->CreateGameObject(name);
    if (real) {
      body.AddComponent<ke_PlayerHealthManager>().health = health;
    } else {
      body.AddComponent<ke_AIHealth>().health = health;
    }
    TROVPlayer actor;
    actor.Name = name;
    actor.Actor = &body;
    actor.isRealPlayer = real;
    manager->SetActor(actor);
  }

  ke_GameManager* manager = nullptr;
  ke_KillCamUI* cam = nullptr;
};

TEST_F(KillCamTest, ShowNamesTheKillerTheirHealthAndTheGun) {
  struct Case {
    const char* killer;
    bool real;
    float health;
    bool present;
    const char* name;
    const char* healthText;
  };
  // "(die)" is removed wherever it stands, so "(die)Lee(die)" becomes "Lee". Health is cut to a
  // whole number, not rounded: 57.9 shows 57. A killer who is not among the actors, or whose
  // health is NaN, gets an empty health text but still a name.
  const std::vector<Case> cases = {
      {"Sam(die)", true, 57.9F, true, "Sam", "HEALTH: 57"},
      {"Sam(die)", false, 33.2F, true, "Sam", "HEALTH: 33"},
      {"(die)Lee(die)", false, 100.0F, true, "Lee", "HEALTH: 100"},
      {"Ghost", true, 80.0F, false, "Ghost", ""},
      {"Odd", true, NAN, true, "Odd", ""},
  };
  for (const Case& c : cases) {
    // Two rows use the name Sam, so an actor left over from the first could answer for the second.
    manager->OtherActors.clear();
    if (c.present) AddActor(c.name, c.real, c.health);
    // Puts old text in place so that an expected empty string shows the label was cleared, not
    // merely left alone.
    cam->KillerHealthText->SetText("stale");
    cam->Show(c.killer, 1);
    EXPECT_EQ(cam->KillerNameText->GetText(), c.name) << c.killer;
    EXPECT_EQ(cam->KillCamSpectatingText->GetText(), std::string("<size=8>SPECTATING:</size>\n") + c.name);
    EXPECT_EQ(cam->KillerHealthText->GetText(), c.healthText) << c.killer;
    EXPECT_EQ(cam->GunNameText->GetText(), "K&M SUB-MACHINE GUN");
    // Stops here on a null sprite, because the next check reads through the pointer.
    ASSERT_NE(cam->GunImage->GetSprite(), nullptr);
    EXPECT_EQ(cam->GunImage->GetSprite()->Name, "GunIcons/KM");
  }
}

TEST_F(KillCamTest, AnUnknownGunShowsNeitherIconNorName) {
  // Shows a valid gun first, so the blanks expected below must replace a real icon and name.
  cam->Show("Sam", 1);
  for (const int gun : {7, -1}) {
    cam->Show("Sam", gun);
    EXPECT_EQ(cam->GunImage->GetSprite(), nullptr) << gun;
    EXPECT_EQ(cam->GunNameText->GetText(), "") << gun;
  }
}

class WorldTest : public SteppedEngineTest {};

TEST_F(WorldTest, TeamElementsTakeTheirTeamsColourAndName) {
  const ke_TeamSettings& teams = ke_TeamSettings::Of(*engine);
  struct Case {
    Team team;
    bool applyColor;
    bool applyName;
    bool toUpper;
    engine::Color color;
    const char* text;
  };
  // Team::All takes the neutral colour. With the name switched off, toUpper must not touch the
  // text, so "label" stays in lower case; with the colour switched off, the tint stays black.
  const std::vector<Case> cases = {
      {Team::Team1, true, true, true, teams.Team1Color, "DELTA"},
      {Team::Team2, true, true, false, teams.Team2Color, "Recon"},
      {Team::All, true, false, true, teams.NeutralColor, "label"},
      {Team::Team1, false, true, true, engine::Color::Black(), "DELTA"},
  };
  for (const Case& c : cases) {
    GameObject& object = engine->CreateGameObject("TeamLabel");
    // The component is added and configured while the object is inactive, so it finds its final
    // settings when the object is switched on.
    object.SetActive(false);
    auto& label = object.AddComponent<Text>("label");
    label.TintColor = engine::Color::Black();
    auto& colour = object.AddComponent<ke_GraphicTeamColor>();
    colour.team = c.team;
    colour.applyColor = c.applyColor;
    colour.applyTeamName = c.applyName;
    colour.toUpper = c.toUpper;
    object.SetActive(true);
    EXPECT_TRUE(Approximately(label.TintColor, c.color)) << static_cast<int>(c.team);
    EXPECT_EQ(label.GetText(), c.text);
    // The test does not assign the graphic, so the component must have found the text beside it.
    EXPECT_EQ(colour.graphic.Get(), &label) << "the graphic on the same object";
  }
}

TEST_F(WorldTest, ArmsWearTheTeamTextureAndSkipEntriesWithoutMaterial) {
  auto skin = std::make_shared<engine::Material>("Arms");
  auto gloves = std::make_shared<engine::Material>("Gloves");
  auto t1 = std::make_shared<engine::Texture>("ArmsTeam1", 8, 8);
  auto t2 = std::make_shared<engine::Texture>("ArmsTeam2", 8, 8);
  ke_FPArmsMaterial arms;
  EXPECT_EQ(arms.materialColorPropertyName, "_Color");
  // The entry without a material sits in the middle, so the loop has to pass over it and still
  // reach the gloves.
  arms.ArmsMaterials = {TeamMaterial{skin, t1, t2}, TeamMaterial{nullptr, t1, t2},
                        TeamMaterial{gloves, t1, t2}};
  for (const Team team : {Team::None, Team::Team1, Team::Team2, Team::All}) {
    arms.SelectTeamMaterial(team);
    // Only Team1 selects the first texture; Team2, None and All share the second.
    const auto& expected = team == Team::Team1 ? t1 : t2;
    EXPECT_EQ(skin->MainTexture(), expected) << static_cast<int>(team);
    EXPECT_EQ(gloves->MainTexture(), expected) << static_cast<int>(team);
  }
  skin->SetMainColor(engine::Color::Red());
  // Takes its colour from the material when constructed; a null material leaves the default
  // colour.
  const MaterialColor kept(skin);
  EXPECT_EQ(kept.Color, engine::Color::Red());
  const MaterialColor none(nullptr);
  EXPECT_EQ(none.Material, nullptr);
  EXPECT_EQ(none.Color, engine::Color());
}

TEST_F(WorldTest, AJumpPadLaunchesOnlyThePlayerAndPlaysItsSoundAtThePad) {
  GameObject& pad = engine->CreateGameObject("JumpPad");
  pad.GetTransform().SetPosition({3.0F, 0.0F, 4.0F});
  auto& trigger = pad.AddComponent<engine::Collider>();
  trigger.IsTrigger = true;
  auto& jump = pad.AddComponent<ke_JumpPlatform>();
  jump.JumpForce = 12.0F;
  jump.JumpSound = std::make_shared<engine::AudioClip>("Boing", 0.5F);

  GameObject& crate = engine->CreateGameObject("Crate");
  auto& crateBody = crate.AddComponent<engine::Collider>();
  // The crate has a controller too, so the missing Player tag is the only reason it is not
  // launched.
  crate.AddComponent<ke_FirstPersonController>();
  GameObject& player = engine->CreateGameObject("LocalPlayer");
  player.SetTag("Player");
  auto& body = player.AddComponent<engine::Collider>();
  auto& controller = player.AddComponent<ke_FirstPersonController>();

  ASSERT_TRUE(trigger.EnterTrigger(crateBody));
  EXPECT_EQ(crate.GetComponent<ke_FirstPersonController>()->PlatformJumps(), 0) << "untagged";
  ASSERT_TRUE(trigger.EnterTrigger(body));
  // The vertical speed becomes the pad's force itself, 12.
  EXPECT_EQ(controller.VerticalVelocity, 12.0F);
  const auto& sounds = engine->Statics<engine::AudioLog>().Events();
  ASSERT_EQ(sounds.size(), 1U);
  EXPECT_EQ(sounds.back().What, engine::AudioEvent::Kind::OneShotAtPoint);
  EXPECT_TRUE(Approximately(sounds.back().Position, {3.0F, 0.0F, 4.0F}));

  jump.JumpSound = nullptr;
  // Leaves the trigger first, so the next entry counts as a new contact.
  ASSERT_TRUE(trigger.ExitTrigger(body));
  ASSERT_TRUE(trigger.EnterTrigger(body));
  // The second launch still counts, so a pad without a sound works like any other.
  EXPECT_EQ(controller.PlatformJumps(), 2);
  EXPECT_EQ(sounds.size(), 1U) << "no sound set, none played";
}

class DecalTest : public SteppedEngineTest {
 protected:
  // A quarter-second frame sums exactly, so due times are hit on the frame.
  DecalTest() : SteppedEngineTest(EngineTestOptions{.Frame = 0.25F}) {
    pool = &engine->CreateGameObject("ObjectPool").AddComponent<ke_ObjectPool>();
  }
  GameObject& MakeDecal(bool pooled) {
    // Pooled is written after the component is added, so the batch stays open until the decal is
    // fully set up.
    engine::Engine::BuildBatch batch(*engine);
    GameObject& decal = engine->CreateGameObject("Decal");
    decal.AddComponent<DecalDestroyer>().Pooled = pooled;
    return decal;
  }
  ke_ObjectPool* pool = nullptr;
};

TEST_F(DecalTest, AnUnpooledDecalIsDestroyedWhenItsLifeEnds) {
  // A Ref tests false once its object is destroyed; a plain reference would dangle at the last
  // check.
  const engine::Ref<GameObject> decal = &MakeDecal(false);
  // At a quarter second per frame this stops one frame short of five seconds, and the next step
  // ends one frame beyond it.
  StepSeconds(4.75);
  EXPECT_TRUE(decal);
  StepSeconds(0.5);
  EXPECT_FALSE(decal);
}

TEST_F(DecalTest, APooledDecalGoesBackToThePool) {
  GameObject& decal = MakeDecal(true);
  StepSeconds(5.25);
  EXPECT_FALSE(decal.ActiveSelf());
  // Returning to the pool means being switched off and placed under the pool's object, ready for
  // another Take.
  EXPECT_EQ(decal.Parent(), &pool->GetGameObject());
  EXPECT_EQ(pool->Count(), 1U);
}

TEST_F(DecalTest, ADecalReusedBeforeItsOldRemovalKeepsItsFullLife) {
  GameObject& decal = MakeDecal(true);
  StepSeconds(2.0);
  pool->Recycle(decal);  // taken back early (a full pool recycles the oldest)
  StepSeconds(1.0);
  // Confirms that the pool hands back the very same object at 3 s, so the removal from its first
  // life could still reach it.
  ASSERT_EQ(pool->Take("Decal"), &decal);
  // Now at 6 s: the old due time has passed, and the new life, counted from 3 s, still has two
  // seconds left.
  StepSeconds(3.0);  // the first life's removal was due at 5 s
  EXPECT_TRUE(decal.ActiveSelf());
  StepSeconds(2.5);  // the second life ends at 8 s
  EXPECT_FALSE(decal.ActiveSelf());
}

TEST_F(DecalTest, DestroyAfterRemovesOnlyWithAPositiveDelay) {
  struct Case {
    float delay;
    bool gone;
  };
  std::vector<engine::Ref<GameObject>> objects;
  // Zero and negative delays mean that the object stays.
  const std::vector<Case> cases = {{2.0F, true}, {0.0F, false}, {-1.0F, false}};
  for (const Case& c : cases) {
    GameObject& shell = engine->CreateGameObject("Shell");
    // Set after the component is added and without a batch, so the delay has to be read later than
    // AddComponent.
    shell.AddComponent<DestroyAfter>().destroyAfter = c.delay;
    objects.emplace_back(&shell);
  }
  StepSeconds(1.5);
  for (const auto& object : objects) EXPECT_TRUE(object);
  StepSeconds(60.0);
  // An expired Ref gives true under the negation, which lines up with the gone column.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(!objects[i], cases[i].gone) << cases[i].delay;
  // Uses the object with zero delay, which is still alive. Desactive only switches it off and does
  // not destroy it.
  objects[1]->GetComponent<DestroyAfter>()->Desactive();
  EXPECT_FALSE(objects[1]->ActiveSelf());
}

TEST_F(WorldTest, TheLastKillerLabelFollowsTheKillFeed) {
  GameObject& group = engine->CreateGameObject("LastKiller");
  engine->CreateGameObject("Title", &group).AddComponent<Text>("KILLED BY");
  // Starts with a question mark, so the empty text expected after one frame must have been written
  // by the component.
  auto& name = engine->CreateGameObject("Name", &group).AddComponent<Text>("?");
  // Gets no reference to a label, so it has to find the right text among the group's children by
  // itself.
  group.AddComponent<Playername>();
  Step();
  EXPECT_EQ(name.GetText(), "");
  ke_KillFeed::Of(*engine).Add(Kill("Sam", "Me"), true);
  // This later line is added with false and must not replace Sam, although it is the newest one in
  // the feed.
  ke_KillFeed::Of(*engine).Add(Kill("Me", "Lee"), false);
  Step();
  EXPECT_EQ(name.GetText(), "Sam");
}

TEST_F(WorldTest, ANetworkedObjectIsNamedAfterItsOwner) {
  GameObject& owned = engine->CreateGameObject("PlayerPrefab(Clone)");
  // The number in the new name comes from here: owner 7 gives "ActorNumber 7". The plain object
  // has no network view and keeps its name.
  owned.AddComponent<ke_NetworkView>().OwnerActorNr = 7;
  owned.AddComponent<ChangeName>();
  GameObject& plain = engine->CreateGameObject("Plain");
  plain.AddComponent<ChangeName>();
  Step();
  EXPECT_EQ(owned.Name(), "ActorNumber 7");
  EXPECT_EQ(plain.Name(), "Plain");
}

}  // namespace
}  // namespace rask::testing
