/*
 * Answers whether a graphic accepts a pointer hit and how opaque it is drawn, both by climbing
 * from its object through the ancestors. The hit walk asks the enabled filters and ends after the
 * first object with an enabled canvas, while the opacity walk multiplies group alphas until a
 * group ignores its parents or the root is passed.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

Canvas* Graphic::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(true); }

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

bool Graphic::Raycast(Vector2 screenPoint) const {
  bool ignoreParentGroups = false;
  for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
    // Only a flag, so components listed after the canvas on the same object are still asked before
    // the walk ends.
    bool reachedCanvas = false;
    for (const auto& component : o->Components()) {
      if (!component->Enabled() || component->IsMarkedForDestroy()) {
        continue;
      }
      if (dynamic_cast<const Canvas*>(component.get()) != nullptr) {
        reachedCanvas = true;
      }
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component.get());
      if (filter == nullptr) {
        continue;
      }
      if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
        // Once a group has said to ignore its parents, groups further up no longer count.
        if (ignoreParentGroups) {
          continue;
        }
        // The group that sets this is still asked below, and filters that are not groups go on
        // being asked further up.
        ignoreParentGroups = group->IgnoreParentGroups;
      }
      if (!filter->IsRaycastLocationValid(screenPoint)) {
        return false;
      }
    }
    // Filters above the graphic's own canvas belong to another UI tree.
    if (reachedCanvas) {
      break;
    }
  }
  return true;
}

// For example, a tint alpha of 0.8 under a group of alpha 0.5 that ignores its parents gives 0.4,
// whatever the groups above hold.
float Graphic::DrawnAlpha() const {
  float alpha = TintColor.a;
  for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (group->Enabled()) {
        alpha *= group->Alpha();
        if (group->IgnoreParentGroups) {
          return alpha;
        }
      }
    }
  }
  return alpha;
}

}  // namespace rask::engine::ui
