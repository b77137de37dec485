#pragma once
// The base of the controls a player operates (button, toggle, slider,
// drop-down, text input). A control is interactable when its own flag is set
// and no group fade above it (up to one that ignores its parents) says
// otherwise. A press on an interactable control selects it.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/PointerEvents.h"

namespace rask::engine::ui {

class RectTransform;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // The graphic that shows the control's state; optional.
  Ref<Graphic> TargetGraphic;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  // Own flag, group fades, and the component being active and enabled.
  bool IsInteractable() const;
  RectTransform* GetRectTransform() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnSelect() override {}
  void OnDeselect() override {}

 private:
  bool interactable = true;
};

}  // namespace rask::engine::ui
