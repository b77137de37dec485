/*
 * Looks up the menu with a fresh search on each call, giving null without a current engine.
 */
#include "platform/framework/match/ke_MatchMenu.h"

#include "platform/engine/Engine.h"

namespace rask {

ke_MatchMenu* ke_MatchMenu::Instance() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  return current != nullptr ? current->FindObjectOfType<ke_MatchMenu>() : nullptr;
}

}  // namespace rask
