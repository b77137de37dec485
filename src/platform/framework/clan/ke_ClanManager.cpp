/*
 * Runs the confirm prompt around one stored action, which also serves as the "is asking" state. A
 * window or text reference that is unset is skipped.
 */
#include "platform/framework/clan/ke_ClanManager.h"

#include "platform/engine/Engine.h"

namespace rask {

ke_ClanManager* ke_ClanManager::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  return engine != nullptr ? engine->FindObjectOfType<ke_ClanManager>() : nullptr;
}

void ke_ClanManager::Confirm(std::string question, std::function<void()> action) {
  pending = std::move(action);
  if (auto* text = QuestionText.Get()) text->SetText(std::move(question));
  Show(true);
}

void ke_ClanManager::Yes() {
  // Taken out first: the action may ask again.
  auto action = std::move(pending);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly for IsAsking.
  // Closing comes before the action, or a new question asked by it would be hidden.
  pending = nullptr;
  Show(false);
  if (action) action();
}

void ke_ClanManager::No() {
  pending = nullptr;
  Show(false);
}

void ke_ClanManager::Show(bool shown) {
  if (auto* window = ConfirmWindow.Get()) window->SetActive(shown);
}

}  // namespace rask
