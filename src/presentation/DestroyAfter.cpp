/*
 * Hands the timed removal to the engine once at start, so nothing counts down here.
 */
#include "presentation/DestroyAfter.h"

#include "platform/engine/Engine.h"

namespace rask {

void DestroyAfter::Start() {
  if (destroyAfter > 0.0F) GetEngine().Destroy(GetGameObject(), destroyAfter);
}

void DestroyAfter::Desactive() { GetGameObject().SetActive(false); }

}  // namespace rask
