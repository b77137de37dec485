/*
 * Resolves a panel's host from its ancestors before the loaded scenes, so with several hosts a
 * panel keeps to its own.
 */
#include "platform/framework/panels/LoginSceneHost.h"

#include "platform/engine/Engine.h"

namespace rask {

LoginSceneHost* FindLoginSceneHost(const engine::Component& panel) {
  if (auto* above = panel.GetComponentInParent<LoginSceneHost>(true)) return above;
  return panel.GetEngine().FindObjectOfType<LoginSceneHost>(true);
}

}  // namespace rask
