// The touch weapon switcher: the buttons, the preview one second after a
// spawn, the gun manager's wrap-around, and the per-frame refresh that stops
// while no "Player" object exists.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ke_WeaponMobileSwitcher.h"
#include "platform/engine/ui/Image.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_EventHub.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_GunManager.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

using engine::GameObject;

// Sets up the weapon list, a game manager and a switcher for every test. A test then calls Spawn,
// steps frames of 0.25 s and reads the icon's name through Preview, so four steps make up the
// one-second delay.
class WeaponSwitcherTest : public SteppedEngineTest {
 protected:
  // Quarter-second frames land on the one-second timer exactly.
  WeaponSwitcherTest() : SteppedEngineTest(EngineTestOptions{.Frame = 0.25F}) {
    // The order of the names fixes the weapon numbers that PlayerEquip refers to: 0 is Knife, 1 is
    // P92 and 2 is Rifle.
    ke_GameData& data = ke_GameData::Of(*engine);
    for (const char* name : {"Knife", "P92", "Rifle"}) {
      ke_GunInfo gun;
      gun.Name = name;
      gun.GunIcon = engine::Sprite::Create(std::make_shared<engine::Texture>(name, 64, 32), {0, 0, 64, 32});
      data.AllWeapons.push_back(gun);
    }
    // The manager must exist before the switcher, which is expected to hold it in Manager before a
    // single frame has run.
    manager = &engine->CreateGameObject("GameManager").AddComponent<ke_GameManager>();
    engine::Engine::BuildBatch batch(*engine);
    GameObject& hud = engine->CreateGameObject("WeaponSwitcher");
    switcher = &hud.AddComponent<ke_WeaponMobileSwitcher>();
    switcher->PreviewImage = &engine->CreateGameObject("Preview", &hud).AddComponent<engine::ui::Image>();
  }

  // The local player with guns 2, 0, 1 in its equipment, holding the first.
  ke_GunManager& Spawn(bool tagged) {
    GameObject& player = engine->CreateGameObject("LocalPlayer");
    // Without the tag there is no per-frame refresh, which leaves the one-second preview and the
    // buttons to change the picture.
    if (tagged) player.SetTag("Player");
    auto& guns = engine->CreateGameObject("Weapons", &player).AddComponent<ke_GunManager>();
    // Slots and weapon numbers differ throughout: slot 0 holds Rifle, slot 1 Knife and slot 2 P92.
    // Mixing up the two kinds of index therefore shows a wrong icon.
    guns.PlayerEquip = {{2}, {0}, {1}};
    // Set before the event fires, so that a listener can already reach the new player through the
    // manager.
    manager->LocalPlayer = &player;
    ke_EventHub::Of(*engine).OnLocalSpawn.Invoke();
    return guns;
  }
  std::string Preview() const {
    const auto& sprite = switcher->PreviewImage->GetSprite();
    return sprite ? sprite->Name : "<none>";
  }

  ke_GameManager* manager = nullptr;
  ke_WeaponMobileSwitcher* switcher = nullptr;
};

TEST_F(WeaponSwitcherTest, BeforeTheFirstSpawnTheButtonsDoNothing) {
  EXPECT_EQ(switcher->Manager.Get(), manager);
  EXPECT_TRUE(LoggedLine("true"));
  switcher->ChangeWeapon(true);
  switcher->ChangeWeapon(false);
  // Eight frames are two seconds, long enough for a one-second preview to appear had one been
  // started.
  Step(8);
  EXPECT_EQ(Preview(), "<none>");
}

TEST_F(WeaponSwitcherTest, ASecondAfterSpawningThePreviewShowsTheSpawnGunWithoutAPlayerObject) {
  ke_GunManager& guns = Spawn(false);
  Step(3);
  EXPECT_EQ(Preview(), "<none>") << "0.75 s";
  Step();
  EXPECT_EQ(Preview(), "Rifle");
  guns.ChangeTo(1);
  Step(4);
  EXPECT_EQ(Preview(), "Rifle") << "no Player object: no per-frame refresh";
  EXPECT_FALSE(Logged("player found"));
}

TEST_F(WeaponSwitcherTest, SwitchingShowsTheGunAtTheIndexTheManagerReturns) {
  struct Case {
    bool forward;
    int startAt;
    std::string shown;
    int index;
  };
  ke_GunManager& guns = Spawn(false);
  // The index wraps at both ends of the three slots: next from 2 goes to 0 and shows Rifle,
  // previous from 0 goes to 2 and shows P92.
  for (const Case& c : {Case{true, 0, "Knife", 1}, Case{true, 2, "Rifle", 0}, Case{false, 0, "P92", 2},
                        Case{false, 1, "Rifle", 0}}) {
    ASSERT_TRUE(guns.ChangeTo(c.startAt));
    switcher->ChangeWeapon(c.forward);
    EXPECT_EQ(guns.CurrentIndex(), c.index);
    EXPECT_EQ(Preview(), c.shown) << (c.forward ? "next" : "previous") << " from " << c.startAt;
  }
}

TEST_F(WeaponSwitcherTest, AfterADeathThePreviewWaitsForANewPlayerObject) {
  ke_GunManager& guns = Spawn(true);
  Step(4);
  ASSERT_EQ(Preview(), "Rifle");
  guns.ChangeTo(1);  // a pick-up: the framework's own switching
  Step();
  EXPECT_EQ(Preview(), "Knife") << "refreshed every frame";
  EXPECT_TRUE(Logged("player found"));

  // The manager lets go of the player before the body is destroyed, so it is not left pointing at
  // it; guns must not be used after that either.
  manager->LocalPlayer = nullptr;
  engine->Destroy(guns.GetGameObject().Root());
  Step(2);
  // Back in the match, before the body carries its tag and before the
  // one-second preview.
  ke_GunManager& again = Spawn(false);
  // Slot 2 is P92, but two frames are just 0.5 s, so Knife from the previous life has to remain on
  // show.
  again.ChangeTo(2);
  Step(2);
  EXPECT_EQ(Preview(), "Knife") << "no refresh while no Player exists";
  // The next frame ends at 0.75 s after the spawn, still short of the one-second preview, so P92
  // can only come from the refresh that the tag makes possible.
  again.GetGameObject().Root().SetTag("Player");
  Step();
  EXPECT_EQ(Preview(), "P92");
}

}  // namespace
}  // namespace rask::testing
