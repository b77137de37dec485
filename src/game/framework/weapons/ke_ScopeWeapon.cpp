/*
 * Polls the gun each frame and switches between scoped and unscoped. Update decides the state,
 * passes changes on through SetScoped and eases the player camera; LateUpdate then refreshes the
 * scope while it is up. Until the first aim normalFov is empty and the player camera is left
 * alone.
 */
#include "game/framework/weapons/ke_ScopeWeapon.h"

#include <algorithm>

#include "customization/ke_ScopeProSettings.h"
#include "platform/engine/Engine.h"

namespace rask {

namespace {
// Stops at the target without overshooting: from 60 to 50 degrees at 240 per second and 0.016 s
// frames, the step is 3.84, giving 56.16, 52.32, then 50.
float MoveTowards(float current, float target, float step) {
  return current < target ? std::min(current + step, target) : std::max(current - step, target);
}
}  // namespace

void ke_ScopeWeapon::Awake() {
  gun = GetComponentInChildren<ke_FirstPersonGun>(true);
  scope = GetComponentInChildren<ke_ScopePro>(true);
  if (ke_ScopeProSettings* settings = ke_ScopeProSettings::Instance()) vignette = settings->vignetteTexture;
  if (!isSetUp()) {
    GetEngine().GetLog().Warning("Scope set up not found on this weapon.");
    return;
  }
  if (engine::Camera* camera = scope->RenderCamera.Get()) {
    camera->SetFieldOfView(std::clamp(gun->AimZoom, MinScopeFov, MaxScopeFov));
  }
  // Otherwise gun and scope weapon would both write the same camera's field of view.
  gun->ChangesCameraFovOnAim = false;
}

void ke_ScopeWeapon::Update() {
  ke_FirstPersonGun* g = gun.Get();
  if (g == nullptr || !scope) return;
  const bool wanted = g->isAiming() && !g->isReloading();
  if (wanted != scoped) SetScoped(wanted);

  engine::Camera* view = PlayerCamera.Get();
  if (view == nullptr) return;
  if (scoped && !normalFov) normalFov = view->FieldOfView();
  if (!normalFov) return;
  const float target = scoped ? PlayerAimFov : *normalFov;
  view->SetFieldOfView(
      MoveTowards(view->FieldOfView(), target, ZoomSpeed * GetEngine().GetTime().DeltaTime()));
}

void ke_ScopeWeapon::LateUpdate() {
  if (ke_ScopePro* pro = scope.Get(); pro != nullptr && scoped) pro->ApplyProps();
}

void ke_ScopeWeapon::SetScoped(bool value) {
  scoped = value;
  if (ke_ScopePro* pro = scope.Get()) pro->OnAim(value);
  if (engine::ui::Image* image = VignetteImage.Get()) {
    // The sprite is made once, and one already set on the image is kept.
    if (value && vignette && !image->GetSprite()) {
      image->SetSprite(engine::Sprite::Create(vignette, {0.0F, 0.0F, static_cast<float>(vignette->Width()),
                                                         static_cast<float>(vignette->Height())}));
    }
    image->GetGameObject().SetActive(VignetteShown());
  }
}

}  // namespace rask
