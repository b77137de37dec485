/*
 * Plays user actions by writing pointer state into the engine's input and stepping whole frames,
 * so that each state is seen before the next replaces it. Click aims PressAt at the centre of an
 * element, while Type and Choose build on Click and then act on what it opened or focused.
 */
#include "platform/engine/ui/UIDriver.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

Vector2 ScreenCenter(const RectTransform& rect) {
  return RectTransformUtility::WorldToScreenPoint(rect.WorldCenter());
}

void PressAt(Engine& engine, Vector2 screenPoint, float frameSeconds) {
  Input& input = engine.GetInput();
  input.SetMousePosition(screenPoint);
  input.SetMouseButton(0, true);
  engine.Step(frameSeconds);
  input.SetMouseButton(0, false);
  engine.Step(frameSeconds);
}

bool Click(GameObject& element, float frameSeconds) {
  const auto* rect = dynamic_cast<const RectTransform*>(&element.GetTransform());
  if (rect == nullptr || !element.ActiveInHierarchy()) {
    return false;
  }
  // True from here on means the press was made, not that this element received it.
  PressAt(element.GetEngine(), ScreenCenter(*rect), frameSeconds);
  return true;
}

bool Click(const Component& element, float frameSeconds) {
  return Click(element.GetGameObject(), frameSeconds);
}

void Drag(Engine& engine, Vector2 from, Vector2 to, int steps, float frameSeconds) {
  Input& input = engine.GetInput();
  input.SetMousePosition(from);
  input.SetMouseButton(0, true);
  engine.Step(frameSeconds);
  const int count = steps < 1 ? 1 : steps;
  for (int i = 1; i <= count; ++i) {
    // With count 4, from x 0 to 100, the stops are 25, 50, 75 and 100. Starting at 1 avoids
    // repeating the press point, and the last stop is exactly the target.
    input.SetMousePosition(
        Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(count)));
    engine.Step(frameSeconds);
  }
  input.SetMouseButton(0, false);
  engine.Step(frameSeconds);
}

bool Type(InputField& field, std::string_view text, bool submit, float frameSeconds) {
  // A click alone does not prove focus, so no text is typed unless the field reports it.
  if (!Click(field, frameSeconds) || !field.IsFocused()) {
    return false;
  }
  field.TypeCharacters(text);
  if (submit) {
    field.TypeCharacters("\n");
  }
  return true;
}

bool Choose(Dropdown& dropdown, int index, float frameSeconds) {
  if (!Click(dropdown, frameSeconds)) {
    return false;
  }
  // Looked up only after the click that opens the list; a null or inactive item yields false with
  // that first click already done.
  GameObject* item = dropdown.Item(index);
  return item != nullptr && Click(*item, frameSeconds);
}

}  // namespace rask::engine::ui
