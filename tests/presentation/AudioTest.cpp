// Music fading in, the sound bank's lookup and the third-person reload event.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/world/Animator.h"
#include "platform/engine/world/Audio.h"
#include "presentation/ke_AnimatorReloadEvent.h"
#include "presentation/ke_AudioBank.h"
#include "presentation/ke_AudioFader.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

// Runs a music fader on a stepped engine, then checks a sound bank's lookup and an animator's
// reload event. MakeMusic builds the music object, sets the fader's fields and leaves the source
// in the fixture's pointer, so a test reads the volume there and the playback starts in the
// engine's audio log. SCurve is a separate model of the fade that the real volume is compared with
// frame by frame. The reload test subscribes a fixture method to the event and inspects the list
// that it fills.
float SCurve(float t) {
  // The frame loop runs past t = 1, where the bare polynomial falls again: at 1.5 it would be back
  // at 0.
  t = engine::Mathf::Clamp01(t);
  return t * t * (3.0F - 2.0F * t);
}

class AudioFaderTest : public SteppedEngineTest {
 protected:
  AudioFaderTest() { Step(); }  // frames have a length from here on

  ke_AudioFader& MakeMusic(float target, float delay, float duration) {
    // The fader's fields are written after AddComponent, yet the fade has to use them as soon as
    // this method returns, so the batch spans the whole set-up and closes at the return.
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& object = engine->CreateGameObject("Music");
    source = &object.AddComponent<engine::AudioSource>();
    source->Clip = std::make_shared<engine::AudioClip>("MatchMusic", 120.0F);
    // No test expects 0.8, so a reading of 0 or of a target must come from the fader.
    source->SetVolume(0.8F);
    auto& fader = object.AddComponent<ke_AudioFader>();
    fader.TargetVolume = target;
    fader.Delay = delay;
    fader.FadeDutation = duration;
    return fader;
  }
  const engine::AudioLog& Sounds() { return engine->Statics<engine::AudioLog>(); }

  // Set by the latest MakeMusic call. After a test destroys the object, it must build a new one
  // before reading this again.
  engine::AudioSource* source = nullptr;
};

TEST_F(AudioFaderTest, TheVolumeFollowsTheCurveUpToTheTarget) {
  // The target cuts the curve off and does not scale it: with 0.5 the volume reaches its end
  // halfway through the fade, where SCurve(0.5) = 0.25 * 2 = 0.5.
  for (const float target : {1.0F, 0.5F}) {
    MakeMusic(target, 0.0F, 1.0F);
    ASSERT_TRUE(source->IsPlaying());
    // The first step runs in the enabling frame; each frame adds one more.
    for (int frame = 1; frame <= 70; ++frame) {
      EXPECT_NEAR(source->Volume(), std::min(SCurve(static_cast<float>(frame) * Frame), target), 1e-4F)
          << "target " << target << ", frame " << frame;
      Step();
    }
    // Seventy frames last longer than the one-second fade, so the volume must rest on the target
    // and the fade's task must be gone.
    EXPECT_FLOAT_EQ(source->Volume(), target);
    EXPECT_EQ(engine->TaskCount(), 0U);
    engine->Destroy(source->GetGameObject());
    Step();
  }
}

TEST_F(AudioFaderTest, ADelayKeepsItSilentThenPlaybackStartsAtVolumeZero) {
  const double enabledAt = engine->GetTime().GameTime();
  MakeMusic(1.0F, 2.0F, 1.0F);
  EXPECT_EQ(source->Volume(), 0.0F);
  // The checks at 1.9 s and 2.05 s bracket the two-second delay, counted from the time read before
  // the music was built.
  StepSecondsSince(enabledAt, 1.9);
  EXPECT_FALSE(source->IsPlaying());
  StepSecondsSince(enabledAt, 2.05);
  ASSERT_TRUE(source->IsPlaying());
  ASSERT_EQ(Sounds().CountOf("MatchMusic"), 1U);
  // The log holds the volume at the moment playback began, which shows that the source was
  // silenced before it started.
  EXPECT_EQ(Sounds().Events().back().Volume, 0.0F);
  EXPECT_GE(Sounds().Events().back().Time, enabledAt + 2.0 - 1e-6);
}

TEST_F(AudioFaderTest, AFadeWithoutLengthJumpsToTheTarget) {
  // NaN makes comparisons such as duration <= 0 false, so it needs its own case beside zero and a
  // negative length.
  for (const float duration : {0.0F, -1.0F, NAN}) {
    MakeMusic(0.6F, 0.0F, duration);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), 0.6F) << duration;
    // No frame has passed since MakeMusic, so the jump happens while the fader is enabled and
    // leaves no task behind.
    EXPECT_EQ(engine->TaskCount(), 0U);
    engine->Destroy(source->GetGameObject());
    Step();
  }
}

TEST_F(AudioFaderTest, ReEnablingStartsTheMusicQuietlyAgain) {
  auto& fader = MakeMusic(1.0F, 0.0F, 1.0F);
  StepSeconds(1.5);
  ASSERT_FLOAT_EQ(source->Volume(), 1.0F);
  fader.GetGameObject().SetActive(false);
  fader.GetGameObject().SetActive(true);
  // Not exactly zero, because the first fade step has already run: SCurve(1/60) is about 0.0008.
  EXPECT_LT(source->Volume(), 0.01F);
  EXPECT_EQ(Sounds().CountOf("MatchMusic"), 2U);
}

TEST(AudioBankTest, ClipsAreFoundByTheirExactName) {
  ke_AudioBank bank;
  EXPECT_EQ(bank.GetInfo("Fire"), nullptr);
  AudioInfo fire{"Fire", std::make_shared<engine::AudioClip>("fire", 0.4F)};
  AudioInfo fireAgain{"Fire", std::make_shared<engine::AudioClip>("fire2", 0.4F), 0.5F};
  AudioInfo unnamed;
  bank.AudioBank = {unnamed, fire, fireAgain};
  ASSERT_NE(bank.GetInfo("Fire"), nullptr);
  EXPECT_EQ(bank.GetInfo("Fire")->Clip->Name, "fire") << "the first of that name";
  // The first entry was given no volume, so 0.9 is AudioInfo's default; 0.5 would mean that the
  // second entry was found.
  EXPECT_FLOAT_EQ(bank.GetInfo("Fire")->Volume, 0.9F);
  EXPECT_EQ(bank.GetInfo("fire"), nullptr);
  EXPECT_EQ(bank.GetInfo(""), nullptr);
}

class ReloadEventTest : public SteppedEngineTest {
 public:
  // Keeps the animator's address for an identity check and its own copy of the state's name, which
  // outlives the call.
  struct Heard {
    bool entering;
    engine::Animator* animator;
    std::string state;
  };

  void OnReload(bool entering, engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    heard.push_back({entering, &animator, state.Name});
  }

  std::vector<Heard> heard;
};

TEST_F(ReloadEventTest, OnlyReloadStatesOnLayerOneRaiseTheEventOnEnterAndExit) {
  auto controller = std::make_shared<engine::AnimatorController>();
  // One behaviour object serves both Reload states, so only the layer tells the two cases apart.
  auto reload = std::make_shared<ke_AnimatorReloadEvent>();
  const int base = controller->AddLayer("Base");
  const int upper = controller->AddLayer("UpperBody");
  ASSERT_EQ(upper, 1);
  controller->AddState(base, {"Idle", 1.0F, true, "", {}});
  controller->AddState(base, {"Reload", 1.0F, false, "Idle", {reload}});
  controller->AddState(upper, {"Aim", 1.0F, true, "", {}});
  controller->AddState(upper, {"Reload", 2.5F, false, "Aim", {reload}});
  auto& animator = engine->CreateGameObject("Bot").AddComponent<engine::Animator>();
  animator.Controller = controller;

  // Inside TEST_F, this has the type of a generated subclass; the cast gives the fixture type that
  // declares OnReload.
  ke_AnimatorReloadEvent::OnTPReload(*engine).Add(static_cast<ReloadEventTest*>(this),
                                                  &ReloadEventTest::OnReload);

  ASSERT_TRUE(animator.Play("Reload", base));
  StepSeconds(1.5);  // back to Idle on layer 0
  EXPECT_TRUE(heard.empty()) << "layer 0 is not the reload layer";

  ASSERT_TRUE(animator.Play("Reload", upper));
  // No step lies between Play and this check, so the enter event is raised within Play itself.
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_TRUE(heard[0].entering);
  EXPECT_EQ(heard[0].animator, &animator);
  EXPECT_EQ(heard[0].state, "Reload");
  StepSeconds(3.0);  // the reload ends and Aim follows
  ASSERT_EQ(heard.size(), 2U);
  EXPECT_FALSE(heard[1].entering);
  EXPECT_EQ(heard[1].state, "Reload");
  // Names the same object and method as Add did, because the listener is the fixture, which is
  // destroyed after the test.
  ke_AnimatorReloadEvent::OnTPReload(*engine).Remove(static_cast<ReloadEventTest*>(this),
                                                     &ReloadEventTest::OnReload);
}

}  // namespace
}  // namespace rask::testing
