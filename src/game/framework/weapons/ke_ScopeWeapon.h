#pragma once
// The framework's scope weapon: on a scoped first-person gun it shows the
// scope picture while the player aims. At creation it finds the gun and the
// scope among its children and the vignette in the scope settings; when both
// are there, the scope camera's field of view becomes the gun's aim zoom
// (within 5..105 degrees), and the scope weapon, not the gun, eases the
// player camera while aiming; else it warns "Scope set up not found on this
// weapon." and does nothing.
//
// Each frame: the scope is told once when the gun starts aiming while not
// reloading (OnAim(true)), and once when it stops aiming or starts reloading
// (OnAim(false)). While aiming the vignette covers the screen and the scope
// camera follows the player camera. The player camera's unaimed field of
// view is read once, at the first aim, so an aim started before the last one
// has eased out still returns to the true one.

#include <memory>
#include <optional>

#include "customization/ke_ScopePro.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/world/Camera.h"
#include "platform/engine/world/Texture.h"
#include "platform/framework/weapons/ke_FirstPersonGun.h"

namespace rask {

class ke_ScopeWeapon : public engine::Component {
 public:
  static constexpr float MinScopeFov = 5.0F;
  static constexpr float MaxScopeFov = 105.0F;

  engine::Ref<engine::Camera> PlayerCamera;
  // The player camera's field of view while the scope is up, in degrees.
  float PlayerAimFov = 50.0F;
  // Degrees per second of the ease.
  float ZoomSpeed = 240.0F;
  // Where the vignette shows (optional): enabled with it while aiming.
  engine::Ref<engine::ui::Image> VignetteImage;

  bool isSetUp() const { return gun && scope; }
  bool isScoped() const { return scoped; }
  // The vignette covers the screen now.
  bool VignetteShown() const { return scoped && vignette != nullptr; }
  std::optional<float> NormalFieldOfView() const { return normalFov; }

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void SetScoped(bool value);

  engine::Ref<ke_FirstPersonGun> gun;
  engine::Ref<ke_ScopePro> scope;
  std::shared_ptr<engine::Texture> vignette;
  std::optional<float> normalFov;
  bool scoped = false;
};

}  // namespace rask
