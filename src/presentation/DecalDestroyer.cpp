#include "presentation/DecalDestroyer.h"

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_ObjectPool.h"

namespace rask {

void DecalDestroyer::OnEnable() {
  // Timers outlive a deactivation: an old schedule would remove the decal
  // early in its next life.
  CancelInvoke(DisableTimer);
  Invoke(DisableTimer, lifeTime, [this] { Disable(); });
}

void DecalDestroyer::Disable() {
  CancelInvoke(DisableTimer);
  if (!Pooled) {
    GetEngine().Destroy(GetGameObject());
    return;
  }
  if (ke_ObjectPool* pool = ke_ObjectPool::Instance()) {
    pool->Recycle(GetGameObject());
    return;
  }
  GetEngine().GetLog().Warning("DecalDestroyer on " + Name() + ": no object pool, the decal is only hidden");
  GetGameObject().SetActive(false);
}

}  // namespace rask
