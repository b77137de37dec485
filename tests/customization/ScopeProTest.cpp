/*
 * Checks a scope that swaps its lenses and switches its camera on aiming, and the settings object
 * that scopes share. Build() wires a complete scope and lets start-up run when it returns; the
 * tests then call OnAim() or ApplyProps() and look at the objects the fixture points to. The
 * settings test works in a second engine of its own, because the lookup goes through the current
 * engine.
 */
#include <gtest/gtest.h>

#include "customization/ke_ScopePro.h"
#include "customization/ke_ScopeProSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {
namespace {

// A scope built as a weapon model would be: lenses and a scope camera below
// it, wired while the build batch holds its start-up back.
class ScopeProTest : public ::testing::Test {
 protected:
  ScopeProTest() : scope(engine) {}

  // The batch ends as this returns, so start-up finds the lens and camera fields already set.
  // Another call points the fixture's members at the new scope's objects.
  ke_ScopePro& Build(bool withRtLens, bool withPlayerCamera = true) {
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject& root = engine.CreateGameObject("Scope");
    normalLens = &engine.CreateGameObject("NormalLens", &root);
    normalLens->SetActive(false);  // start-up shows it
    if (withRtLens) rtLens = &engine.CreateGameObject("RTLens", &root);
    scopeCamera = &engine.CreateGameObject("ScopeCamera", &root).AddComponent<engine::Camera>();
    engine::GameObject& view = engine.CreateGameObject("PlayerView");
    view.GetTransform().SetPosition({1.0F, 2.0F, 3.0F});
    view.GetTransform().SetEulerAngles({0.0F, 90.0F, 0.0F});
    playerCamera = &view.AddComponent<engine::Camera>();
    auto& pro = root.AddComponent<ke_ScopePro>();
    pro.NormalScopeMesh = normalLens;
    pro.RTScopeMesh = rtLens;
    pro.RenderCamera = scopeCamera;
    // The player camera exists either way; only the link to it is left out.
    if (withPlayerCamera) pro.PlayerCamera = playerCamera;
    return pro;
  }

  // Reads the active flag of the camera's object, not a state of the camera component.
  bool CameraOn() const { return scopeCamera->GetGameObject().ActiveSelf(); }

  engine::Engine engine;
  engine::Engine::Scope scope;
  engine::GameObject* normalLens = nullptr;
  engine::GameObject* rtLens = nullptr;
  engine::Camera* scopeCamera = nullptr;
  engine::Camera* playerCamera = nullptr;
};

TEST_F(ScopeProTest, RestsAtStartAndSwapsLensesOnAim) {
  ke_ScopePro& pro = Build(true);
  EXPECT_TRUE(normalLens->ActiveSelf());
  EXPECT_FALSE(rtLens->ActiveSelf());
  EXPECT_FALSE(CameraOn());

  // The second round aims while already aiming, which must leave the state alone rather than
  // toggle it.
  for (int twice = 0; twice < 2; ++twice) {
    pro.OnAim(true);
    EXPECT_TRUE(CameraOn());
    EXPECT_FALSE(normalLens->ActiveSelf());
    EXPECT_TRUE(rtLens->ActiveSelf());
  }
  pro.OnAim(false);
  EXPECT_FALSE(CameraOn());
  EXPECT_TRUE(normalLens->ActiveSelf());
  EXPECT_FALSE(rtLens->ActiveSelf());
}

TEST_F(ScopeProTest, WithoutTheRenderTextureLensItStillSwitches) {
  ke_ScopePro& pro = Build(false);
  EXPECT_TRUE(normalLens->ActiveSelf());
  pro.OnAim(true);
  EXPECT_TRUE(CameraOn());
  EXPECT_FALSE(normalLens->ActiveSelf());
  pro.OnAim(false);
  EXPECT_FALSE(CameraOn());
}

TEST_F(ScopeProTest, ApplyPropsPutsTheScopeCameraAtThePlayerView) {
  ke_ScopePro& pro = Build(true);
  pro.ApplyProps();
  EXPECT_FLOAT_EQ(scopeCamera->GetTransform().Position().z, 3.0F);
  EXPECT_NEAR(scopeCamera->GetTransform().EulerAngles().y, 90.0F, 1e-3);

  // scopeCamera now means the second scope's camera, which has never been moved, so z is still 0.
  ke_ScopePro& blind = Build(true, false);
  blind.ApplyProps();
  EXPECT_FLOAT_EQ(scopeCamera->GetTransform().Position().z, 0.0F) << "without PlayerCamera nothing moves";
}

TEST_F(ScopeProTest, SettingsLoadOnFirstUseAndRetryWhileAbsent) {
  engine::EngineConfig config;
  // A folder that does not exist keeps settings on disk out of the test.
  config.ContentFolder = "no-such-folder";
  engine::Engine bare(std::move(config));
  {
    engine::Engine::Scope other(bare);
    // The failed lookup must not be remembered, or the JSON added next would go unnoticed.
    EXPECT_EQ(ke_ScopeProSettings::Instance(), nullptr);
    bare.GetResources().AddJson("ScopeProSettings", {{"vignetteTexture", "V"}, {"ScopeCameraLayers", 8}});
    ke_ScopeProSettings* settings = ke_ScopeProSettings::Instance();
    ASSERT_NE(settings, nullptr) << "the next use tries again";
    ASSERT_NE(settings->vignetteTexture, nullptr);
    EXPECT_EQ(settings->vignetteTexture->Name, "V");
    EXPECT_EQ(settings->ScopeCameraLayers, 8);
    // Once loaded, the same object is handed out again.
    EXPECT_EQ(ke_ScopeProSettings::Instance(), settings);
  }
}

}  // namespace
}  // namespace rask
