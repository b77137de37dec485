/*
 * Checks that the first-person model on view follows the gun manager and wears the saved
 * selection. The gun can be switched through the manager or through LocalPlayerWeapons, and both
 * routes must leave the two in agreement.
 */
#include <gtest/gtest.h>

#include "customization/ke_CustomizerData.h"
#include "game/match/LocalPlayerWeapons.h"
#include "platform/framework/ke_GameData.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

// The player's weapons object as a spawn makes it: the gun manager with
// HK-416 (8) and the AWP (18), the first-person weapons beside it.
class LocalPlayerWeaponsTest : public SteppedEngineTest {
 protected:
  LocalPlayerWeaponsTest() {
    ke_GameData::Of(*engine).LoadNow(*engine);
    // Saved before the weapons object is built, because the models are dressed from the saved
    // selection.
    static_cast<void>(ke_CustomizerData::SaveSelection(*engine, "HK-416", {0, 1, 0, 1, 3}));
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& object = engine->CreateGameObject("Weapons");
    guns = &object.AddComponent<ke_GunManager>();
    // The equipment and the manager link are set inside the batch, after the components are added
    // but before it ends.
    guns->PlayerEquip = {{8}, {18}};
    weapons = &object.AddComponent<LocalPlayerWeapons>();
    weapons->Guns = guns;
  }
  std::string Drawn() const { return weapons->Drawn() != nullptr ? weapons->Drawn()->Root->Name() : ""; }

  ke_GunManager* guns = nullptr;
  LocalPlayerWeapons* weapons = nullptr;
};

TEST_F(LocalPlayerWeaponsTest, TheDrawnModelIsTheGunInHandDressedAsSaved) {
  ASSERT_EQ(weapons->Weapons().size(), 2U);
  EXPECT_EQ(Drawn(), "HK-416");
  // The red dot gives 45 - 5 = 40 zoom; the extended magazine gives 30 + 10 = 40 bullets and 1.5 +
  // 0.1 = 1.6 spread.
  EXPECT_EQ(
      LocalPlayerWeapons::Describe(*weapons->Drawn()),
      "HK-416 | Bullets 40 | Aim zoom 40 | Spread 1.6 | Extra damage 0 | Camouflage Camos/Urban_HK416 | "
      "Attachments No Suppressor, Red Dot, No Foregrip, Extended Magazine");
  EXPECT_FALSE(weapons->Weapons()[1].Root->ActiveSelf());

  guns->SwitchNext();  // the touch switcher
  // A switch made on the manager is picked up at the next step, whereas SwitchWeapon below changes
  // the model at once.
  Step();
  EXPECT_EQ(Drawn(), "AWP");
  EXPECT_EQ(LocalPlayerWeapons::DescribeScope(*weapons->Drawn()), "Scope resting | ordinary lens shown");
  weapons->ToggleAim();
  Step();
  EXPECT_EQ(LocalPlayerWeapons::DescribeScope(*weapons->Drawn()),
            "Scope camera on | render-texture lens shown");

  // The AWP is still aiming when it is put away, so the switch itself has to end the aim.
  weapons->SwitchWeapon();
  EXPECT_EQ(Drawn(), "HK-416");
  EXPECT_EQ(guns->CurrentIndex(), 0);
  EXPECT_FALSE(weapons->Weapons()[1].Gun->isAiming()) << "a holstered gun does not aim";
  EXPECT_EQ(weapons->Weapons()[0].Gun->BulletsPerMagazine, 40) << "drawn again, the same gun";
}

}  // namespace
}  // namespace rask::testing
