#pragma once
// The event system: once per frame (in its Update) it reads the engine's
// pointer state, raycasts every enabled canvas at the pointer and delivers
// pointer events to the components under it. The first touch is the pointer
// when there is one, else the mouse with its primary button. One event system
// per engine is current (the first enabled one).
//
// Per frame, in this order: a press (down) goes to the first object from the
// topmost hit upwards with a down handler (or, without one, a click handler);
// an interactable control that takes it becomes the selected object, and a
// press anywhere else deselects the selected one. A release sends up to the
// pressed object, then a click when the release is over the same click
// handler, or a drop on the object under the pointer after a drag, then the
// end of the drag. Then enter/exit follow the object under the pointer (the
// whole ancestry, not only the first handler). Last, a pointer that moved
// with the button held more than DragThreshold pixels from where it went
// down begins a drag, and every further move is a drag event.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/PointerEvents.h"

namespace rask::engine::ui {

class EventSystem : public Component {
 public:
  // Pixels the pointer must travel with the button held before a drag begins.
  float DragThreshold = 10.0F;

  // The engine's current event system; null when none is enabled.
  static EventSystem* Current(Engine& engine);

  // Every enabled canvas's hits at screenPoint: canvases with the higher
  // sorting order first, then topmost first within a canvas.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

  GameObject* SelectedGameObject() const { return selected.Get(); }
  // Deselects the previous object (IDeselectHandler), selects object (ISelectHandler).
  void SetSelectedGameObject(GameObject* object);

  const PointerEventData& Pointer() const { return pointer; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ProcessPress(GameObject* current);
  void ProcessRelease(GameObject* current);
  void ProcessEnterExit(GameObject* current);
  void ProcessDrag(bool moved);

  PointerEventData pointer;
  std::vector<Ref<GameObject>> hovered;
  Ref<GameObject> selected;
  bool held = false;
  bool hasPosition = false;
};

}  // namespace rask::engine::ui
