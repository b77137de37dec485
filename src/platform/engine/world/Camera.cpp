/*
 * Limits the field of view and finds the main camera by scanning the engine's cameras on each
 * call, so nothing cached can go stale.
 */
#include "platform/engine/world/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Mathf.h"

namespace rask::engine {

void Camera::SetFieldOfView(float degrees) {
  // A NaN would fail the comparisons of a clamp, so it is dropped here and the previous angle
  // stays.
  if (!std::isnan(degrees)) {
    fieldOfView = Mathf::Clamp(degrees, 1e-5F, 179.0F);
  }
}

Camera* Camera::Main(Engine& engine) {
  for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
    if (camera->Enabled() && camera->CompareTag("MainCamera")) {
      return camera;
    }
  }
  return nullptr;
}

}  // namespace rask::engine
