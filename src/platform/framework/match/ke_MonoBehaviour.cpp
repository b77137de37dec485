#include "platform/framework/match/ke_MonoBehaviour.h"

#include "platform/framework/match/ke_UpdateDispatcher.h"

namespace rask {

void ke_MonoBehaviour::OnEnable() { ke_UpdateDispatcher::Of(GetEngine()).Register(*this); }

void ke_MonoBehaviour::OnDisable() {
  // Never makes a dispatcher: the engine may be tearing down.
  if (ke_UpdateDispatcher* dispatcher = ke_UpdateDispatcher::Find(GetEngine())) dispatcher->Unregister(*this);
}

}  // namespace rask
