/*
 * Puts attachment modifiers on a gun and drives them purely by showing and hiding their models. A
 * test creates hidden models below the gun, fills in the modifier's fields, activates a model and
 * reads the gun's own fields back. Additions such as bullets, zoom and spread must leave again
 * with their model, while set values such as damage, sound and aim are read after the latest
 * enabling.
 */
#include <gtest/gtest.h>

#include <memory>

#include "customization/ke_AttachmentGunModifier.h"
#include "platform/engine/Engine.h"
#include "platform/framework/weapons/ke_FirstPersonGun.h"

namespace rask {
namespace {

// A gun of 30 bullets, aim zoom 45 and spread 1 with a sniper-scope overlay,
// and attachment models below it that start hidden.
class GunModifierTest : public ::testing::Test {
 protected:
  GunModifierTest() : scope(engine) {
    engine::GameObject& gunObject = engine.CreateGameObject("Gun");
    gun = &gunObject.AddComponent<ke_FirstPersonGun>();
    overlay = &gunObject.AddComponent<ke_SniperScopeOverlay>();
  }

  // The model is deactivated before the modifier is added, so its first enabling comes with
  // Show(), when the test has filled in the fields.
  ke_AttachmentGunModifier& Attachment(const char* name) {
    engine::GameObject& model = engine.CreateGameObject(name, &gun->GetGameObject());
    model.SetActive(false);
    auto& modifier = model.AddComponent<ke_AttachmentGunModifier>();
    modifier.m_Gun = gun;
    return modifier;
  }
  static void Show(ke_AttachmentGunModifier& m, bool shown) { m.GetGameObject().SetActive(shown); }

  // The scope is built from the engine, so it must be declared after it; members are destroyed in
  // reverse, which ends the scope first.
  engine::Engine engine;
  engine::Engine::Scope scope;
  ke_FirstPersonGun* gun = nullptr;
  ke_SniperScopeOverlay* overlay = nullptr;
};

TEST_F(GunModifierTest, EveryEnablingLeavesTheSameGun) {
  auto& magazine = Attachment("Extended");
  magazine.AddBullets = true;
  magazine.ExtraBullets = 10;
  magazine.extraZoom = -5;
  magazine.extraSpread = 0.25F;
  // An addition left behind on hiding would show in the second round, as 50 bullets instead of 30
  // + 10 = 40.
  for (int drawn = 0; drawn < 3; ++drawn) {
    // Each weapon switch hides and shows the gun with its attachments.
    Show(magazine, true);
    EXPECT_EQ(gun->BulletsPerMagazine, 40) << "enabling " << drawn;
    EXPECT_FLOAT_EQ(gun->AimZoom, 40.0F);
    EXPECT_FLOAT_EQ(gun->Spread, 1.25F);
    Show(magazine, false);
  }
  EXPECT_EQ(gun->BulletsPerMagazine, 30) << "a hidden attachment adds nothing";
}

TEST_F(GunModifierTest, AdditionsOfSeveralAttachmentsAddUp) {
  auto& suppressor = Attachment("Suppressor");
  suppressor.extraSpread = -0.25F;
  auto& grip = Attachment("Grip");
  grip.extraSpread = -0.5F;
  auto& magazine = Attachment("Magazine");
  magazine.ExtraBullets = 10;  // without AddBullets: nothing added
  Show(suppressor, true);
  Show(grip, true);
  Show(magazine, true);
  EXPECT_FLOAT_EQ(gun->Spread, 0.25F);
  EXPECT_EQ(gun->BulletsPerMagazine, 30);
  // Hiding one attachment takes back its own share only: 1 - 0.25 - 0.5 = 0.25, and without the
  // grip 0.75.
  Show(grip, false);
  EXPECT_FLOAT_EQ(gun->Spread, 0.75F);
}

TEST_F(GunModifierTest, SetValuesAreWrittenAsTheLastEnablingSays) {
  auto& heavy = Attachment("Heavy");
  heavy.extraDamage = 12;
  heavy.OverrdieFireSound = true;
  heavy.FireSound = std::make_shared<engine::AudioClip>("Suppressed", 0.4F);
  auto& plain = Attachment("Plain");
  Show(heavy, true);
  EXPECT_EQ(gun->ExtraDamage, 12);
  EXPECT_EQ(gun->FireSound, heavy.FireSound);
  Show(plain, true);
  EXPECT_EQ(gun->ExtraDamage, 0) << "extraDamage 0 resets what another attachment set";
  EXPECT_EQ(gun->FireSound, heavy.FireSound) << "no override, the sound stays";
}

TEST_F(GunModifierTest, AnAimOverrideMovesTheAimAndSwitchesTheScopeOverlay) {
  auto& redDot = Attachment("RedDot");
  redDot.OverrideAimPosition = true;
  redDot.disableScope = true;
  redDot.AimPosition = {0.0F, -0.1F, 0.2F};
  auto& scopeSight = Attachment("Scope");
  scopeSight.OverrideAimPosition = true;
  Show(redDot, true);
  EXPECT_FALSE(overlay->Enabled());
  EXPECT_FLOAT_EQ(gun->AimPosition.y, -0.1F);
  Show(redDot, false);
  Show(scopeSight, true);
  // The second sight leaves disableScope unset, so its enabling brings back the overlay that the
  // red dot switched off.
  EXPECT_TRUE(overlay->Enabled());
  EXPECT_FLOAT_EQ(gun->AimPosition.y, 0.0F);
}

TEST_F(GunModifierTest, WithoutAGunNothingHappens) {
  auto& loose = Attachment("Loose");
  // The model still hangs below the gun, so this also pins that the modifier does not search its
  // parents for one.
  loose.m_Gun = nullptr;
  loose.AddBullets = true;
  loose.ExtraBullets = 10;
  loose.extraDamage = 5;
  Show(loose, true);
  EXPECT_EQ(gun->BulletsPerMagazine, 30);
  EXPECT_EQ(gun->ExtraDamage, 0);
}

}  // namespace
}  // namespace rask
