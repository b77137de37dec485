/*
 * Renames the game object once, at start, from its network view's owner number, so a later change
 * of owner leaves the name as it is.
 */
#include "presentation/ChangeName.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_NetworkView.h"
#include "presentation/TextFormat.h"

namespace rask {

void ChangeName::Start() {
  const auto* view = GetComponent<ke_NetworkView>();
  if (view == nullptr) {
    GetEngine().GetLog().Warning("ChangeName on " + Name() + ": no network view, the name stays");
    return;
  }
  GetGameObject().SetName(FormatText("ActorNumber {0}", {std::to_string(view->OwnerActorNr)}));
}

}  // namespace rask
