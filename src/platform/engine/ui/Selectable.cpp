/*
 * Decides whether a control reacts by checking its own flag and state, then the canvas groups from
 * its object up to the root, and lets a press select the object only if that passes.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

bool Selectable::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) {
    return false;
  }
  for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->Enabled()) {
        continue;
      }
      if (!group->Interactable) {
        return false;
      }
      // Tested after Interactable, so a group that ignores its parents can still block; otherwise
      // it ends the walk.
      if (group->IgnoreParentGroups) {
        return true;
      }
    }
  }
  return true;
}

RectTransform* Selectable::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
  if (!IsInteractable()) {
    return;
  }
  if (EventSystem* events = EventSystem::Current(GetEngine())) {
    events->SetSelectedGameObject(&GetGameObject());
  }
}

}  // namespace rask::engine::ui
