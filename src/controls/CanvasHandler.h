#pragma once
// Switches the canvas on its own object on when the object starts (the
// editor's canvas is authored switched off).

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Canvas.h"

namespace rask {

class CanvasHandler : public engine::Component {
 public:
  engine::Ref<engine::ui::Canvas> canvas;

 protected:
  void Start() override {
    canvas = GetComponent<engine::ui::Canvas>();
    if (auto* own = canvas.Get()) own->SetEnabled(true);
  }
};

}  // namespace rask
