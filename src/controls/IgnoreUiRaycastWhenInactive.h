#pragma once
// A raycast filter that lets a touch pass through its element while the
// element's object is not active in the scene, so an element that is
// switched off never takes a touch meant for what lies below it.

#include "platform/engine/Component.h"
#include "platform/engine/ui/PointerEvents.h"

namespace rask {

class IgnoreUiRaycastWhenInactive : public engine::Component, public engine::ui::ICanvasRaycastFilter {
 public:
  // The point is not looked at: only whether the object is active.
  bool IsRaycastLocationValid(engine::Vector2 /*screenPoint*/) override {
    return GetGameObject().ActiveInHierarchy();
  }
};

}  // namespace rask
