#pragma once
// An on/off switch. A click on an interactable toggle flips it; every change
// of the state (click or SetIsOn) raises onValueChanged with the new state.
// The check mark graphic, when set, is enabled exactly while the toggle is on.

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIEvent.h"

namespace rask::engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;
  Ref<Graphic> Checkmark;

  bool IsOn() const { return isOn; }
  void SetIsOn(bool value) {
    if (value != isOn) {
      SetIsOnWithoutNotify(value);
      onValueChanged.Invoke(isOn);
    }
  }
  void SetIsOnWithoutNotify(bool value) {
    isOn = value;
    if (Graphic* mark = Checkmark.Get()) {
      mark->SetEnabled(isOn);
    }
  }

  void OnPointerClick(PointerEventData& /*data*/) override {
    if (IsInteractable()) {
      SetIsOn(!isOn);
    }
  }

 private:
  bool isOn = false;
};

}  // namespace rask::engine::ui
