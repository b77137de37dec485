/*
 * Exercises audio, materials, cameras, triggers and random numbers, each on engines that the test
 * builds for itself. Audio events and random sequences are reached through an engine's Statics, so
 * two tests use a second engine to show that nothing leaks across. The others add components to
 * fresh objects and check what they return or report. Within a test the steps build on each other,
 * so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/math_extra/Random.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Camera.h"
#include "platform/engine/world/Collider.h"
#include "platform/engine/world/Renderer.h"

namespace rask::engine {
namespace {

TEST(AudioTest, OneShotsAndPlaybackAreRecordedPerEngine) {
  Engine engine;
  Engine other;
  auto jump = std::make_shared<AudioClip>("jump", 0.4F);
  auto music = std::make_shared<AudioClip>("music", 2.0F);

  AudioSource::PlayClipAtPoint(engine, jump, {1, 2, 3}, 0.8F);
  // This is a reference to the live list, so events.back() further down sees sounds played after
  // this line.
  const auto& events = engine.Statics<AudioLog>().Events();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].What, AudioEvent::Kind::OneShotAtPoint);
  EXPECT_EQ(events[0].Clip, "jump");
  EXPECT_FLOAT_EQ(events[0].Volume, 0.8F);
  EXPECT_TRUE(Approximately(events[0].Position, {1, 2, 3}));
  EXPECT_EQ(other.FindStatics<AudioLog>(), nullptr) << "another engine heard nothing";

  AudioSource& source = engine.CreateGameObject("Speaker").AddComponent<AudioSource>();
  // Volumes above 1 are cut to 1. A one-shot then multiplies its own scale with the source's
  // volume, so 0.5 * 0.5 is recorded as 0.25 below.
  source.SetVolume(1.7F);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0F);
  source.SetVolume(0.5F);
  source.PlayOneShot(jump, 0.5F);
  EXPECT_FLOAT_EQ(events.back().Volume, 0.25F);
  EXPECT_FALSE(source.IsPlaying()) << "a one-shot is not the source's own clip";

  source.Play();  // no clip: nothing
  EXPECT_FALSE(source.IsPlaying());
  source.Clip = music;
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // With a time scale of 0, scaled time stands still, so only unscaled time can end the clip.
  // After 1.5 seconds the two-second clip still plays; after 2.5 it has ended.
  engine.GetTime().SetTimeScale(0.0F);  // sound runs on while the game is paused
  engine.Step(1.5F);
  EXPECT_TRUE(source.IsPlaying());
  engine.Step(1.0F);
  EXPECT_FALSE(source.IsPlaying());
  // The earlier Play without a clip left no "music" event, and running to the end adds none
  // either.
  EXPECT_EQ(engine.Statics<AudioLog>().CountOf("music"), 1U);
}

TEST(RendererTest, OwnMaterialsAreCopiesAndSharedOnesAreTheAssets) {
  Engine engine;
  auto camo = std::make_shared<Material>("Camo");
  auto metal = std::make_shared<Material>("Metal");
  Renderer& first = engine.CreateGameObject("GunA").AddComponent<Renderer>();
  Renderer& second = engine.CreateGameObject("GunB").AddComponent<Renderer>();
  first.SetSharedMaterials({metal, metal});
  second.SetSharedMaterial(metal);

  // GetMaterials replaces the shared assets in the slots with copies owned by this renderer. Both
  // slots started with the same asset, yet each can be changed without touching it.
  auto slots = first.GetMaterials();
  ASSERT_EQ(slots.size(), 2U);
  EXPECT_EQ(slots[0]->Name, "Metal (Instance)");
  slots[0]->SetMainColor(Color::Red());
  EXPECT_EQ(metal->MainColor(), Color::White()) << "the asset is untouched";
  EXPECT_EQ(first.GetMaterials()[0], slots[0]) << "the copy is made once";

  // Put a material into one slot and give the array back: the other slot keeps its own.
  slots[1] = camo;
  first.SetMaterials(slots);
  // SetMaterials stores the given pointers as they are: slot 1 holds camo itself, not a new copy,
  // and slot 0 still holds the red instance made earlier.
  EXPECT_EQ(first.SharedMaterials()[1], camo);
  EXPECT_EQ(first.SharedMaterials()[0]->MainColor(), Color::Red());

  auto texture = std::make_shared<Texture>("Team2", 512, 512);
  // The second renderer was never asked for its own materials, so its slot still points at metal
  // and the texture lands on the asset.
  second.SharedMaterial()->SetMainTexture(texture);
  EXPECT_EQ(metal->MainTexture(), texture) << "shared means the asset itself";
  EXPECT_EQ(camo->MainTexture(), nullptr);
}

TEST(CameraTest, FieldOfViewIsKeptUsableAndMainIsTheTaggedOne) {
  Engine engine;
  GameObject& scope = engine.CreateGameObject("ScopeCamera");
  Camera& scopeCamera = scope.AddComponent<Camera>();
  // Angles above 179 degrees are brought down to 179, since a perspective view has no usable
  // projection at 180 or more.
  scopeCamera.SetFieldOfView(200.0F);
  EXPECT_FLOAT_EQ(scopeCamera.FieldOfView(), 179.0F);
  scopeCamera.SetFieldOfView(12.5F);
  EXPECT_FLOAT_EQ(scopeCamera.FieldOfView(), 12.5F);
  scopeCamera.TargetTexture = std::make_shared<RenderTexture>("ScopeRT", 256, 256);
  // The only camera so far is enabled but lacks the "MainCamera" tag, so there is no main camera.
  // Below, disabling the tagged one also leads to null, with no fallback to the scope camera.
  EXPECT_EQ(Camera::Main(engine), nullptr);

  GameObject& view = engine.CreateGameObject("PlayerCamera");
  view.SetTag("MainCamera");
  Camera& main = view.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

// Notes the name of the other collider for each callback, so a test can tell which side heard
// about whom.
struct TriggerProbe : Component, ITriggerHandler {
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.Name()); }
  void OnTriggerExit(Collider& other) override { left.push_back(other.Name()); }
  std::vector<std::string> entered;
  std::vector<std::string> left;
};

TEST(TriggerTest, AnEnteringColliderIsReportedOnBothSidesOnce) {
  Engine engine;
  GameObject& pad = engine.CreateGameObject("JumpPad");
  Collider& volume = pad.AddComponent<Collider>();
  volume.IsTrigger = true;
  auto& padProbe = pad.AddComponent<TriggerProbe>();
  GameObject& player = engine.CreateGameObject("Player");
  Collider& body = player.AddComponent<Collider>();
  auto& playerProbe = player.AddComponent<TriggerProbe>();

  // EnterTrigger returns true only when the body is newly inside. One call tells the handlers on
  // both objects, so the player's probe hears of the pad although its own collider is no trigger.
  EXPECT_TRUE(volume.EnterTrigger(body));
  EXPECT_EQ(padProbe.entered, (std::vector<std::string>{"Player"}));
  EXPECT_EQ(playerProbe.entered, (std::vector<std::string>{"JumpPad"}));
  EXPECT_FALSE(volume.EnterTrigger(body)) << "already inside";
  EXPECT_FALSE(body.EnterTrigger(volume)) << "not a trigger";
  EXPECT_TRUE(volume.ExitTrigger(body));
  EXPECT_EQ(padProbe.left, (std::vector<std::string>{"Player"}));
  EXPECT_FALSE(volume.ExitTrigger(body));

  padProbe.SetEnabled(false);
  // Being inside is tracked apart from who listens: the entry still counts and returns true while
  // the pad's probe is disabled.
  EXPECT_TRUE(volume.EnterTrigger(body));
  EXPECT_EQ(padProbe.entered.size(), 1U) << "a disabled component hears nothing";
  body.SetEnabled(false);
  // The body has to leave first; otherwise the next call could fail merely because it was still
  // inside, not because it is disabled.
  volume.ExitTrigger(body);
  EXPECT_FALSE(volume.EnterTrigger(body)) << "a disabled collider enters nothing";
}

TEST(RandomTest, EachEngineHasItsOwnSequence) {
  Engine a;
  Engine b;
  a.Statics<Random>().InitState(5);
  // Equal seeds give equal sequences, so b's first draw must match a's first. The extra draw from
  // a in between would shift b's result if they shared one generator.
  b.Statics<Random>().InitState(5);
  const int first = a.Statics<Random>().Range(0, 1000000);
  a.Statics<Random>().Range(0, 10);
  EXPECT_EQ(b.Statics<Random>().Range(0, 1000000), first) << "drawing in one engine does not advance another";
}

}  // namespace
}  // namespace rask::engine
