#pragma once
// A fade over a UI subtree (the "group fade"): its alpha multiplies the
// subtree's drawn alpha; Interactable false makes the selectables below it
// non-interactable; BlocksRaycasts false lets pointer hits pass through its
// graphics. Groups further up still count unless IgnoreParentGroups is set.

#include "platform/engine/Component.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/PointerEvents.h"

namespace rask::engine::ui {

class CanvasGroup : public Component, public ICanvasRaycastFilter {
 public:
  bool Interactable = true;
  bool BlocksRaycasts = true;
  bool IgnoreParentGroups = false;

  float Alpha() const { return alpha; }
  // Kept within 0..1; a value that is not a number reads as 0.
  void SetAlpha(float value) { alpha = value == value ? Mathf::Clamp01(value) : 0.0F; }

  bool IsRaycastLocationValid(Vector2 /*screenPoint*/) override { return BlocksRaycasts; }

 private:
  float alpha = 1.0F;
};

}  // namespace rask::engine::ui
