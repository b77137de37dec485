/*
 * Turns the pointer's position and button state into calls on UI components, using one
 * PointerEventData that is carried from frame to frame and passed to the pointer handlers. Update
 * fills it and picks the topmost hit, then runs the Process methods in a fixed order: ProcessPress
 * records the pressed and draggable objects, ProcessDrag may cancel the press, and ProcessRelease
 * uses and clears both. Which event system does this work is decided by the registry shared
 * through the engine's statics.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/GraphicRaycaster.h"
#include "platform/engine/ui/UIRegistry.h"

namespace rask::engine::ui {
namespace {

// Walks up from object, so the object itself counts, and a null on either side gives false.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
    if (o == ancestor) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The choice is made lazily: an empty slot is refilled on the next call, and the result is null
// when no candidate is active and enabled.
EventSystem* EventSystem::Current(Engine& engine) {
  auto& registry = engine.Statics<UIRegistry>();
  if (!registry.Current) {
    // The current one went away: the next enabled one takes over.
    for (EventSystem* candidate : engine.FindObjectsOfType<EventSystem>()) {
      if (candidate->IsActiveAndEnabled()) {
        registry.Current = candidate;
        break;
      }
    }
  }
  return registry.Current.Get();
}

void EventSystem::OnEnable() {
  auto& registry = GetEngine().Statics<UIRegistry>();
  if (!registry.Current) {
    registry.Current = this;
  }
}

void EventSystem::OnDisable() {
  auto& registry = GetEngine().Statics<UIRegistry>();
  // Only the current system empties the slot; disabling another one leaves the choice alone.
  if (registry.Current == this) {
    registry.Current = nullptr;
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> hits;
  for (const auto& raycaster : GetEngine().Statics<UIRegistry>().Raycasters) {
    if (raycaster && raycaster->IsActiveAndEnabled()) {
      raycaster->Raycast(screenPoint, hits);
    }
  }
  // Stable, so hits with equal sorting order keep the order in which the raycasters added them.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.SortingOrder > b.SortingOrder;
  });
  return hits;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selected.Get() == object) {
    return;
  }
  GameObject* previous = selected.Get();
  // Stored before either handler runs, so a handler that asks for the selection already gets the
  // new object.
  selected = object;
  ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Update() {
  // Other enabled event systems stay idle, which keeps an event from being delivered twice.
  if (Current(GetEngine()) != this) {
    return;
  }
  Input& input = GetEngine().GetInput();
  Vector2 position;
  bool pressed = false;
  bool released = false;
  if (input.TouchCount() > 0) {
    const Touch touch = input.GetTouch(0);
    position = touch.Position;
    pressed = touch.Phase == TouchPhase::Began;
    released = touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
    pointer.PointerId = touch.FingerId;
  } else {
    position = input.MousePosition();
    pressed = input.GetMouseButtonDown(0);
    released = input.GetMouseButtonUp(0);
    pointer.PointerId = -1;
  }
  // The first frame has no earlier position, so its delta is zero instead of a jump from the
  // default position.
  pointer.Delta = hasPosition ? position - pointer.Position : Vector2::Zero();
  pointer.Position = position;
  hasPosition = true;
  const auto hits = RaycastAll(position);
  pointer.CurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  // Destroy takes effect at the end of the frame, so the hit object outlives this Update.
  GameObject* current = pointer.CurrentRaycast.Object;

  if (pressed) {
    ProcessPress(current);
  }
  if (released) {
    ProcessRelease(current);
  }
  ProcessEnterExit(current);
  // A release frame sends no drag, since ProcessRelease has already ended it.
  if (!released) {
    ProcessDrag(!(pointer.Delta == Vector2::Zero()));
  }
}

void EventSystem::ProcessPress(GameObject* current) {
  held = true;
  pointer.EligibleForClick = true;
  pointer.Delta = Vector2::Zero();
  pointer.Dragging = false;
  pointer.Used = false;
  pointer.PressPosition = pointer.Position;
  pointer.PressRaycast = pointer.CurrentRaycast;
  // A press elsewhere takes the selection away from the selected object.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected.Get()) {
    SetSelectedGameObject(nullptr);
  }
  GameObject* pressedObject = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      current, [this](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
  // An object with only a click handler, such as DropdownItem, takes the press here; otherwise
  // ProcessRelease would have nothing to match the click against.
  if (pressedObject == nullptr) {
    pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  }
  pointer.PointerPress = pressedObject;
  pointer.ClickCount = 1;
  pointer.PointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
}

void EventSystem::ProcessRelease(GameObject* current) {
  held = false;
  GameObject* pressedObject = pointer.PointerPress.Get();
  ExecuteEvents::Execute<IPointerUpHandler>(pressedObject,
                                            [this](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  // Pressing one button and releasing over another gives no click, because the handler found under
  // the pointer differs from the pressed one.
  if (pressedObject != nullptr && pressedObject == clickHandler && pointer.EligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(
        pressedObject, [this](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
  } else if (pointer.PointerDrag && pointer.Dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [this](IDropHandler& h) { h.OnDrop(pointer); });
  }
  pointer.EligibleForClick = false;
  pointer.PointerPress = nullptr;
  // Sent after any drop and before the drag fields are cleared, so OnEndDrag still sees Dragging
  // as true.
  if (pointer.PointerDrag && pointer.Dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(pointer.PointerDrag.Get(),
                                            [this](IEndDragHandler& h) { h.OnEndDrag(pointer); });
  }
  pointer.Dragging = false;
  pointer.PointerDrag = nullptr;
}

void EventSystem::ProcessEnterExit(GameObject* current) {
  GameObject* previous = pointer.PointerEnter.Get();
  // When both are null the method goes on, so that entries left in the hover list are still
  // dropped.
  if (previous == current && current != nullptr) {
    return;
  }
  // The deepest object that both the old and the new chain contain keeps its hover.
  const GameObject* common = nullptr;
  for (const GameObject* o = current; o != nullptr && previous != nullptr; o = o->Parent()) {
    if (IsAncestorOrSelf(o, previous)) {
      common = o;
      break;
    }
  }
  // Moving from child A to child B of one panel makes the panel common: A gets the exit, B the
  // enter, and the panel hears nothing.
  for (GameObject* o = previous; o != nullptr && o != common; o = o->Parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(o,
                                                [this](IPointerExitHandler& h) { h.OnPointerExit(pointer); });
  }
  // Objects destroyed meanwhile, or no longer above the pointer, leave the hover list.
  std::erase_if(hovered,
                [common](const Ref<GameObject>& h) { return !h || !IsAncestorOrSelf(h.Get(), common); });
  pointer.PointerEnter = current;
  // The chain is collected before any enter handler runs, so a handler that reparents an object
  // cannot change the walk.
  std::vector<GameObject*> entering;
  for (GameObject* o = current; o != nullptr && o != common; o = o->Parent()) {
    entering.push_back(o);
  }
  for (GameObject* o : entering) {
    hovered.emplace_back(o);
    ExecuteEvents::Execute<IPointerEnterHandler>(
        o, [this](IPointerEnterHandler& h) { h.OnPointerEnter(pointer); });
  }
}

void EventSystem::ProcessDrag(bool moved) {
  GameObject* dragged = pointer.PointerDrag.Get();
  if (!held || dragged == nullptr || !moved) {
    return;
  }
  if (!pointer.Dragging) {
    const Vector2 travel = pointer.Position - pointer.PressPosition;
    // Squares are compared to avoid a root. With a threshold of 10, a travel of (6, 8) gives 100
    // against 100, which is not less, so the drag begins.
    if (travel.SqrMagnitude() < DragThreshold * DragThreshold) {
      return;
    }
    ExecuteEvents::Execute<IBeginDragHandler>(dragged,
                                              [this](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
    pointer.Dragging = true;
  }
  // Once dragging, the press no longer ends in a click.
  if (pointer.PointerPress.Get() != dragged) {
    ExecuteEvents::Execute<IPointerUpHandler>(pointer.PointerPress.Get(),
                                              [this](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    pointer.EligibleForClick = false;
    pointer.PointerPress = nullptr;
  }
  // The frame that begins a drag gets here too, so OnBeginDrag is followed at once by a first
  // OnDrag.
  ExecuteEvents::Execute<IDragHandler>(dragged, [this](IDragHandler& h) { h.OnDrag(pointer); });
}

}  // namespace rask::engine::ui
