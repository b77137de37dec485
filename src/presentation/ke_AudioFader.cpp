/*
 * Runs the fade as a task that takes one step per frame. OnEnable must find the source before it
 * starts FadeIn, which works on ASource and tests it again after each wait.
 */
#include "presentation/ke_AudioFader.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Mathf.h"

namespace rask {

void ke_AudioFader::OnEnable() {
  ASource = GetComponent<engine::AudioSource>();
  if (FadeInOnStart) StartTask(FadeIn());
}

engine::Task ke_AudioFader::FadeIn() {
  if (!ASource) {
    GetEngine().GetLog().Warning("ke_AudioFader on " + Name() + ": no audio source to fade in");
    co_return;
  }
  ASource->SetVolume(0.0F);
  if (Delay > 0.0F) co_await engine::WaitSeconds(Delay);
  // The source may have gone with its object while the delay ran.
  if (!ASource) co_return;
  ASource->Play();
  const float target = TargetVolume > 0.0F ? TargetVolume : 0.0F;
  // Written as a negated test so that NaN also takes this branch.
  if (!(FadeDutation > 0.0F) || !std::isfinite(FadeDutation)) {
    ASource->SetVolume(target);
    co_return;
  }
  float t = 0.0F;
  while (t < 1.0F) {
    t += GetEngine().GetTime().DeltaTime() / FadeDutation;
    // The target caps the curve and does not scale it: with 0.5, a curve value of 0.8 plays at
    // 0.5.
    ASource->SetVolume(engine::Mathf::Clamp(FadeInCurve.Evaluate(t), 0.0F, target));
    co_await engine::NextFrame();
    if (!ASource) co_return;
  }
}

}  // namespace rask
