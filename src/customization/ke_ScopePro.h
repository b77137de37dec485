#pragma once
// The scope of a first-person weapon model: while the player aims, a second
// camera renders the magnified view into a texture that the render-texture
// lens shows; at rest the ordinary lens shows and that camera is off.

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/world/Camera.h"
#include "platform/engine/world/Material.h"

namespace rask {

enum class MeshDisplayMode : std::int32_t { None = 0, SwapOnAim = 1, ShowAlways = 2 };

class ke_ScopePro : public engine::Component {
 public:
  // Authored; the lenses are swapped on aim whatever it says.
  MeshDisplayMode meshDisplayMode = MeshDisplayMode::SwapOnAim;
  engine::Ref<engine::Camera> RenderCamera;
  engine::Ref<engine::Camera> PlayerCamera;
  std::shared_ptr<engine::Material> ScopeRTMaterial;
  // Each optional; a lens that is not set is passed over.
  engine::Ref<engine::GameObject> NormalScopeMesh;
  engine::Ref<engine::GameObject> RTScopeMesh;

  // Aiming: the scope camera's object on, the render-texture lens shown and
  // the ordinary one hidden; resting: the other way round.
  void OnAim(bool isAiming);
  // The scope camera takes the player camera's world position and rotation;
  // nothing unless both are set.
  void ApplyProps();

 protected:
  // The resting state at the object's first activation.
  void Awake() override;
};

}  // namespace rask
