/*
 * Finds the match's manager and edits its actor list by name, using linear searches. FindActor
 * decides whether SetActor overwrites an entry in place or appends a new one.
 */
#include "platform/framework/match/ke_GameManager.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"

namespace rask {

ke_GameManager* ke_GameManager::Instance() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  return current != nullptr ? current->FindObjectOfType<ke_GameManager>() : nullptr;
}

TROVPlayer* ke_GameManager::FindActor(std::string_view name) {
  const auto it = std::find_if(OtherActors.begin(), OtherActors.end(),
                               [name](const TROVPlayer& a) { return a.Name == name; });
  return it == OtherActors.end() ? nullptr : &*it;
}

TROVPlayer& ke_GameManager::SetActor(TROVPlayer actor) {
  if (TROVPlayer* existing = FindActor(actor.Name)) {
    *existing = std::move(actor);
    return *existing;
  }
  // Growing the vector may move its elements, so pointers and references from earlier FindActor or
  // SetActor calls can dangle afterwards.
  OtherActors.push_back(std::move(actor));
  return OtherActors.back();
}

bool ke_GameManager::RemoveActor(std::string_view name) {
  return std::erase_if(OtherActors, [name](const TROVPlayer& a) { return a.Name == name; }) > 0;
}

}  // namespace rask
