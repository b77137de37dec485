/*
 * Several writers share the pivot's local rotation. OnUpdate eases it towards a roll or towards
 * level, Update strips the roll component, and a FallEffect task started by the event hub's small
 * impact pitches it for a short time. The subscription lasts from enabling to disabling, and Awake
 * must have cached the transform before any of them has an effect.
 */
#include "presentation/ke_CameraWiggle.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Mathf.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_EventHub.h"
#include "platform/framework/match/ke_MatchMenu.h"

namespace rask {

void ke_CameraWiggle::Awake() {
  ke_MonoBehaviour::Awake();
  m_transform = &GetTransform();
}

void ke_CameraWiggle::OnEnable() {
  ke_MonoBehaviour::OnEnable();
  ke_EventHub::Of(GetEngine()).OnSmallImpact.Add(this, &ke_CameraWiggle::OnSmallImpact);
  // Without game data the flag keeps its earlier value.
  if (const ke_GameData* data = ke_GameData::Instance()) wiggle = data->CameraWiggle;
}

void ke_CameraWiggle::OnDisable() {
  ke_MonoBehaviour::OnDisable();
  ke_EventHub::Of(GetEngine()).OnSmallImpact.Remove(this, &ke_CameraWiggle::OnSmallImpact);
}

bool ke_CameraWiggle::CursorLocked() {
  const ke_MatchMenu* menu = ke_MatchMenu::Instance();
  return menu != nullptr && menu->isCursorLocked();
}

void ke_CameraWiggle::OnUpdate() {
  if (m_transform == nullptr) return;
  engine::Engine& engine = GetEngine();
  // The share of the remaining way covered this frame: smooth 4 at 0.02 s gives 0.08. The clamp
  // stops a long frame from overshooting the goal.
  const float factor = engine::Mathf::Clamp01(engine.GetTime().DeltaTime() * smooth);
  const engine::Quaternion current = m_transform->LocalRotation();
  if (!wiggle || !CursorLocked()) {
    // Nothing else would level the view after an impact pitch.
    m_transform->SetLocalRotation(engine::Quaternion::Lerp(current, engine::Quaternion::Identity(), factor));
    return;
  }
  float look = engine.GetInput().GetAxis("Mouse X");
  // A NaN would pass through the clamp and stay in the rotation, since each frame starts from the
  // last one.
  if (!std::isfinite(look)) look = 0.0F;
  // With tiltAngle 6, a look of 0.5 gives -3 and a look of 2 is held at -6. Holding mouse button 1
  // halves the result, so -6 becomes -3.
  const float tilt = engine::Mathf::Clamp(-(look * tiltAngle), -tiltAngle, tiltAngle);
  const float roll = engine.GetInput().GetMouseButton(1) ? tilt * 0.5F : tilt;
  m_transform->SetLocalRotation(
      engine::Quaternion::Lerp(current, engine::Quaternion::Euler(0.0F, 0.0F, roll), factor));
}

void ke_CameraWiggle::Update() {
  if (m_transform == nullptr) return;
  const engine::Quaternion q = m_transform->LocalRotation();
  if (q.z > 0.0F || q.z < 0.0F) m_transform->SetLocalRotation(engine::Quaternion(q.x, q.y, 0.0F, q.w));
}

void ke_CameraWiggle::OnSmallImpact() {
  if (m_transform != nullptr) StartTask(FallEffect());
}

engine::Task ke_CameraWiggle::FallEffect() {
  const engine::Quaternion start = m_transform->LocalRotation();
  // Multiplying on the right pitches about the pivot's own right axis, not its parent's.
  const engine::Quaternion target =
      start * engine::Quaternion::AngleAxis(DownAmount, engine::Vector3::Right());
  // A duration of 0 or less would make the rate infinite or negative.
  if (!(m_time > 0.0F) || !std::isfinite(m_time)) {
    m_transform->SetLocalRotation(target);
    co_return;
  }
  const float rate = 1.0F / m_time;
  float t = 0.0F;
  while (true) {
    // An m_time of 0.2 gives a rate of 5, so frames of 0.05 s move t through 0.25, 0.5, 0.75 and
    // 1.
    t += GetEngine().GetTime().DeltaTime() * rate;
    m_transform->SetLocalRotation(engine::Quaternion::Slerp(start, target, t));
    co_await engine::NextFrame();
    if (t >= 1.0F) break;
  }
}

}  // namespace rask
