/*
 * Switches a scope between its resting and aiming looks, and lines its camera up with the
 * player's.
 */
#include "customization/ke_ScopePro.h"

namespace rask {

void ke_ScopePro::Awake() {
  // Every Ref is tested on its own, so a model without one of the lenses or the camera still gets
  // the others switched.
  if (engine::GameObject* lens = NormalScopeMesh.Get()) lens->SetActive(true);
  if (engine::GameObject* lens = RTScopeMesh.Get()) lens->SetActive(false);
  if (engine::Camera* camera = RenderCamera.Get()) camera->GetGameObject().SetActive(false);
}

void ke_ScopePro::OnAim(bool isAiming) {
  if (engine::Camera* camera = RenderCamera.Get()) camera->GetGameObject().SetActive(isAiming);
  if (engine::GameObject* lens = NormalScopeMesh.Get()) lens->SetActive(!isAiming);
  if (engine::GameObject* lens = RTScopeMesh.Get()) lens->SetActive(isAiming);
}

void ke_ScopePro::ApplyProps() {
  engine::Camera* scope = RenderCamera.Get();
  engine::Camera* player = PlayerCamera.Get();
  if (scope == nullptr || player == nullptr) return;
  // The pose is copied once per call, so the scope camera follows the player's only as often as
  // this runs.
  scope->GetTransform().SetPosition(player->GetTransform().Position());
  scope->GetTransform().SetRotation(player->GetTransform().Rotation());
}

}  // namespace rask
