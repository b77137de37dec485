#pragma once
// Starts the audio source on its object silently and raises its volume along
// a curve (FadeIn), after an optional delay. Every enabling with
// FadeInOnStart starts one more fade from silence. A fade length of 0 or
// less jumps to TargetVolume at once.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/math_extra/AnimationCurve.h"
#include "platform/engine/world/Audio.h"

namespace rask {

class ke_AudioFader : public engine::Component {
 public:
  float TargetVolume = 1.0F;
  float Delay = 0.0F;
  bool FadeInOnStart = true;
  float FadeDutation = 1.0F;
  engine::AnimationCurve FadeInCurve = engine::AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
  // Taken from the same object at every enabling.
  engine::Ref<engine::AudioSource> ASource;

  engine::Task FadeIn();

 protected:
  void OnEnable() override;
};

}  // namespace rask
