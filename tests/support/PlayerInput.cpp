/*
 * Looks UI objects up by path on each call and hands them to the engine's UI driver. The acting
 * functions go through Target() or Field(), which record a test failure for a missing object,
 * while IsShown() and TextAt() only report what is there, so a test may use them to check that
 * something is absent.
 */
#include "support/PlayerInput.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIDriver.h"

namespace rask::testing::player {

namespace {

engine::GameObject* Target(const engine::Engine& engine, std::string_view path) {
  engine::GameObject* object = engine.Find(path);
  if (object == nullptr) ADD_FAILURE() << path << " is not shown";
  return object;
}

// Reports one failure at most: Target() has already spoken for a missing object, so the second
// message is only for an object without an InputField.
engine::ui::InputField* Field(const engine::Engine& engine, std::string_view path) {
  engine::GameObject* object = Target(engine, path);
  auto* field = object != nullptr ? object->GetComponent<engine::ui::InputField>() : nullptr;
  if (object != nullptr && field == nullptr) ADD_FAILURE() << path << " is not a text field";
  return field;
}

}  // namespace

bool IsShown(const engine::Engine& engine, std::string_view path) { return engine.Find(path) != nullptr; }

std::string TextAt(const engine::Engine& engine, std::string_view path) {
  engine::GameObject* object = engine.Find(path);
  auto* label = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
  return label != nullptr ? label->GetText() : std::string("<not shown>");
}

bool Click(engine::Engine& engine, std::string_view path) {
  engine::GameObject* object = Target(engine, path);
  return object != nullptr && engine::ui::Click(*object);
}

bool Type(engine::Engine& engine, std::string_view path, std::string_view text) {
  engine::ui::InputField* field = Field(engine, path);
  return field != nullptr && engine::ui::Type(*field, text);
}

bool Retype(engine::Engine& engine, std::string_view path, std::string_view text) {
  engine::ui::InputField* field = Field(engine, path);
  if (field == nullptr) return false;
  // Cleared directly, without input events; only the new text is typed.
  field->SetText("");
  return engine::ui::Type(*field, text);
}

}  // namespace rask::testing::player
