/*
 * Checks first-person guns built by BuildWeaponModel: the effect of attachments on a gun's
 * figures, the easing of the player's view when aiming, and the lens and camera swap of a scoped
 * gun. A selection passed to Show dresses the model, and SetAiming or Reload then changes the
 * gun's state, which the scope and the view follow as the engine steps. The recurring risk tested
 * is state that drifts when an action is repeated or interrupted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/weapons/WeaponModelBuilder.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

class FirstPersonWeaponTest : public SteppedEngineTest {
 protected:
  FirstPersonWeaponTest() {
    engine::GameObject& view = engine->CreateGameObject("PlayerCamera");
    playerCamera = &view.AddComponent<engine::Camera>();
    // 60 is the unaimed view that the aiming tests must return to.
    playerCamera->SetFieldOfView(60.0F);
  }
  WeaponModelParts Build(const char* weapon) {
    return BuildWeaponModel(*engine, weapon, nullptr, true, playerCamera);
  }
  // A gun is drawn or put away by switching its root object on or off.
  static void Draw(const WeaponModelParts& parts, bool drawn) { parts.Root->SetActive(drawn); }

  engine::Camera* playerCamera = nullptr;
};

// HK-416: 30 bullets, aim zoom 45, spread 1.5; the red dot zooms 5 closer,
// the extended magazine adds 10 bullets and 0.1 spread.
TEST_F(FirstPersonWeaponTest, TheSelectionDressesTheGunTheSameAtEveryDraw) {
  const WeaponModelParts parts = Build("HK-416");
  ASSERT_NE(parts.Gun, nullptr);
  // The five numbers choose the suppressor, sight, foregrip, magazine and camouflage, in that
  // order, counted from 0.
  parts.Model->Show({0, 1, 0, 1, 3});
  EXPECT_EQ(parts.Model->ShownAttachments(),
            (std::vector<std::string>{"No Suppressor", "Red Dot", "No Foregrip", "Extended Magazine"}));
  EXPECT_EQ(parts.Model->CamoMaterial()->Name, "Camos/Urban_HK416");
  // Redrawing must not stack the attachment effects. They apply to the gun's base figures, giving
  // 30 + 10 = 40 bullets, 45 - 5 = 40 zoom and 1.5 + 0.1 = 1.6 spread at each draw; adding to the
  // current figures would give 50 bullets at the second.
  for (int draw = 0; draw < 3; ++draw) {
    Draw(parts, false);
    Draw(parts, true);
    EXPECT_EQ(parts.Gun->BulletsPerMagazine, 40) << "draw " << draw;
    EXPECT_FLOAT_EQ(parts.Gun->AimZoom, 40.0F);
    EXPECT_FLOAT_EQ(parts.Gun->Spread, 1.6F);
  }
  parts.Model->Show({0, 0, 0, 0, 0});
  EXPECT_EQ(parts.Gun->BulletsPerMagazine, 30) << "another choice replaces the magazine's bullets";
  EXPECT_FLOAT_EQ(parts.Gun->AimZoom, 45.0F);
}

TEST_F(FirstPersonWeaponTest, AnUnscopedGunEasesTheViewToItsAimZoomAndBack) {
  const WeaponModelParts parts = Build("HK-416");
  parts.Model->Show({0, 0, 0, 0, 0});
  parts.Gun->SetAiming(true);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(playerCamera->FieldOfView(), 45.0F);
  parts.Gun->SetAiming(false);
  Step();
  // The view is still between 45 and 60 here. A gun that took the current value as its resting
  // view would later settle below 60.
  parts.Gun->SetAiming(true);  // again before the view is back
  Step();
  parts.Gun->SetAiming(false);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(playerCamera->FieldOfView(), 60.0F);
}

TEST_F(FirstPersonWeaponTest, AScopelessGunWithAScopeWeaponWarns) {
  const WeaponModelParts parts = Build("HK-416");
  EXPECT_EQ(parts.ScopeWeapon, nullptr);
  // The component looks for its scope as it is added, so the warning is logged without a step.
  auto& stray = parts.Root->AddComponent<ke_ScopeWeapon>();
  EXPECT_FALSE(stray.isSetUp());
  EXPECT_TRUE(LoggedLine("Scope set up not found on this weapon."));
}

class ScopeWeaponTest : public FirstPersonWeaponTest {
 protected:
  // The base constructor has already made playerCamera when Build runs in this initialiser, which
  // the model needs.
  ScopeWeaponTest() : parts(Build("AWP")) { parts.Model->Show({0, 0, 0, 0, 0}); }
  bool ScopeCameraOn() const { return parts.Scope->RenderCamera->GetGameObject().ActiveSelf(); }
  bool RtLens() const { return parts.Scope->RTScopeMesh->ActiveSelf(); }
  bool NormalLens() const { return parts.Scope->NormalScopeMesh->ActiveSelf(); }

  WeaponModelParts parts;
};

TEST_F(ScopeWeaponTest, AimingSwapsTheLensesAndReleasingRestsAgain) {
  ASSERT_NE(parts.ScopeWeapon, nullptr);
  ASSERT_TRUE(parts.ScopeWeapon->isSetUp());
  EXPECT_FLOAT_EQ(parts.Scope->RenderCamera->FieldOfView(), 20.0F) << "the gun's aim zoom";
  // The gun itself leaves the player's camera alone when it has a working scope.
  EXPECT_FALSE(parts.Gun->ChangesCameraFovOnAim);
  Step();
  EXPECT_FALSE(ScopeCameraOn());
  EXPECT_TRUE(NormalLens());
  EXPECT_FALSE(RtLens());

  parts.Gun->SetAiming(true);
  Step();
  EXPECT_TRUE(ScopeCameraOn());
  EXPECT_FALSE(NormalLens());
  EXPECT_TRUE(RtLens());
  EXPECT_TRUE(parts.ScopeWeapon->VignetteShown());

  parts.Gun->Reload();
  Step();
  EXPECT_FALSE(ScopeCameraOn()) << "a reload takes the scope down";
  EXPECT_TRUE(NormalLens());
  parts.Gun->SetAiming(false);
  // Four seconds outlast the reload. Aim was released first, so the scope comes back through a
  // fresh aim.
  StepSeconds(4.0);
  parts.Gun->SetAiming(true);
  Step();
  EXPECT_TRUE(ScopeCameraOn()) << "aiming again once the reload is over";
  parts.Gun->SetAiming(false);
  Step();
  EXPECT_FALSE(ScopeCameraOn());
  EXPECT_FALSE(parts.ScopeWeapon->VignetteShown());
}

TEST_F(ScopeWeaponTest, AQuickSecondAimStillReturnsToTheUnaimedView) {
  parts.Gun->SetAiming(true);
  Step(3);
  ASSERT_LT(playerCamera->FieldOfView(), 60.0F);
  parts.Gun->SetAiming(false);
  Step();  // not eased out yet
  ASSERT_LT(playerCamera->FieldOfView(), 60.0F);
  parts.Gun->SetAiming(true);
  Step(3);
  parts.Gun->SetAiming(false);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(playerCamera->FieldOfView(), 60.0F);
  // The remembered resting view must stay 60 even though the second aim began while the camera was
  // narrower.
  EXPECT_EQ(parts.ScopeWeapon->NormalFieldOfView(), 60.0F);
}

TEST_F(ScopeWeaponTest, TheScopeCameraFieldOfViewIsKeptWithinItsLimits) {
  // A zoom of 2 is raised to the lower limit of 5, and 200 is cut to the upper limit of 105.
  for (const auto& [zoom, expected] : std::vector<std::pair<float, float>>{{2.0F, 5.0F}, {200.0F, 105.0F}}) {
    engine::GameObject& root = engine->CreateGameObject("Scoped");
    auto& gun = root.AddComponent<ke_FirstPersonGun>();
    gun.AimZoom = zoom;
    engine::GameObject& lens = engine->CreateGameObject("Scope", &root);
    auto& camera = engine->CreateGameObject("ScopeCamera", &lens).AddComponent<engine::Camera>();
    lens.AddComponent<ke_ScopePro>().RenderCamera = &camera;
    // Added last because it reads the gun's zoom and finds the scope and its camera while being
    // added; the field of view is checked with no step in between.
    root.AddComponent<ke_ScopeWeapon>();
    EXPECT_FLOAT_EQ(camera.FieldOfView(), expected) << zoom;
  }
}

}  // namespace
}  // namespace rask::testing
