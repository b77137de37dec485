#pragma once
// Pointer events and the interfaces through which components receive them.
// A component implements the interfaces of the events it wants; the event
// system delivers each event to the first object, from the one under the
// pointer up through its ancestors, that has an enabled component handling
// it (every such component on that object gets it).

#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector.h"

namespace rask::engine {
class GameObject;
}

namespace rask::engine::ui {

class Graphic;

// One hit of a graphic raycast. Depth is the draw order within the canvas
// (higher is drawn later, so on top). The pointers are valid in the frame of
// the raycast; keep a Ref to hold on to the object longer.
struct RaycastResult {
  GameObject* Object = nullptr;
  Graphic* Hit = nullptr;
  int Depth = 0;
  int SortingOrder = 0;
  Vector2 ScreenPosition;
  Vector3 WorldPosition;
};

struct PointerEventData {
  int PointerId = -1;  // -1: the mouse's primary button; touches use their finger id
  Vector2 Position;
  Vector2 Delta;
  Vector2 PressPosition;
  RaycastResult CurrentRaycast;
  RaycastResult PressRaycast;
  Ref<GameObject> PointerEnter;  // the object under the pointer
  Ref<GameObject> PointerPress;  // the object that took the press
  Ref<GameObject> PointerDrag;   // the object being dragged
  bool Dragging = false;
  bool EligibleForClick = false;
  int ClickCount = 0;
  bool Used = false;
};

struct IPointerEnterHandler {
  virtual void OnPointerEnter(PointerEventData& data) = 0;
  virtual ~IPointerEnterHandler() = default;
};
struct IPointerExitHandler {
  virtual void OnPointerExit(PointerEventData& data) = 0;
  virtual ~IPointerExitHandler() = default;
};
struct IPointerDownHandler {
  virtual void OnPointerDown(PointerEventData& data) = 0;
  virtual ~IPointerDownHandler() = default;
};
struct IPointerUpHandler {
  virtual void OnPointerUp(PointerEventData& data) = 0;
  virtual ~IPointerUpHandler() = default;
};
struct IPointerClickHandler {
  virtual void OnPointerClick(PointerEventData& data) = 0;
  virtual ~IPointerClickHandler() = default;
};
struct IBeginDragHandler {
  virtual void OnBeginDrag(PointerEventData& data) = 0;
  virtual ~IBeginDragHandler() = default;
};
struct IDragHandler {
  virtual void OnDrag(PointerEventData& data) = 0;
  virtual ~IDragHandler() = default;
};
struct IEndDragHandler {
  virtual void OnEndDrag(PointerEventData& data) = 0;
  virtual ~IEndDragHandler() = default;
};
struct IDropHandler {
  virtual void OnDrop(PointerEventData& data) = 0;
  virtual ~IDropHandler() = default;
};
// The selected object (the one a press went to last) hears when it stops
// being selected.
struct ISelectHandler {
  virtual void OnSelect() = 0;
  virtual ~ISelectHandler() = default;
};
struct IDeselectHandler {
  virtual void OnDeselect() = 0;
  virtual ~IDeselectHandler() = default;
};

// A component that can veto hits on its object's graphics (and those of its
// children): asked whether a screen point is a valid hit.
struct ICanvasRaycastFilter {
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) = 0;
  virtual ~ICanvasRaycastFilter() = default;
};

}  // namespace rask::engine::ui
