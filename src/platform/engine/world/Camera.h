#pragma once
// A camera: where the view is taken from (its object's transform), its
// vertical field of view, and whether it draws to the screen or into a
// render texture. Enabled is the component's own flag.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/world/Texture.h"

namespace rask::engine {

class Camera : public Component {
 public:
  float FieldOfView() const { return fieldOfView; }
  // Degrees, kept within 1e-5..179 as a projection needs.
  void SetFieldOfView(float degrees);
  float NearClipPlane = 0.3F;
  float FarClipPlane = 1000.0F;
  // None: the camera draws to the screen.
  std::shared_ptr<RenderTexture> TargetTexture;

  // The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* Main(Engine& engine);

 private:
  float fieldOfView = 60.0F;
};

}  // namespace rask::engine
