#pragma once
// A push button: a click (press and release over it) of an interactable
// button raises onClick.

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIEvent.h"

namespace rask::engine::ui {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& /*data*/) override {
    if (IsInteractable()) {
      onClick.Invoke();
    }
  }
};

}  // namespace rask::engine::ui
