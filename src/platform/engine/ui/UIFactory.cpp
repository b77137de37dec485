/*
 * Builds UI objects by creating a game object, giving it a layout rectangle and only then
 * configuring it. A canvas additionally gets an event system if none is found, and a raycaster, so
 * that pointer input can reach its children.
 */
#include "platform/engine/ui/UIFactory.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/GraphicRaycaster.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

GameObject& CreateCanvas(Engine& engine, std::string name, int sortingOrder) {
  // Searching first lets later canvases share the existing event system instead of adding another.
  if (engine.FindObjectOfType<EventSystem>(true) == nullptr) {
    engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
  }
  GameObject& object = engine.CreateGameObject(std::move(name));
  object.UseTransform<RectTransform>();
  auto& canvas = object.AddComponent<Canvas>();
  canvas.SortingOrder = sortingOrder;
  // Refreshed after SortingOrder is stored, so it works with the caller's order.
  canvas.Refresh();
  object.AddComponent<GraphicRaycaster>();
  return object;
}

GameObject& CreateUIObject(Engine& engine, std::string name, GameObject& parent, Vector2 size,
                           Vector2 anchoredPosition) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  auto& rect = object.UseTransform<RectTransform>();
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchoredPosition);
  return object;
}

RectTransform* GetRect(GameObject& object) { return dynamic_cast<RectTransform*>(&object.GetTransform()); }

}  // namespace rask::engine::ui
