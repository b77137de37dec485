#pragma once
// The raycaster of one canvas (on the canvas's object): which of the canvas's
// graphics lie under a screen point. Hits come topmost first, that is in
// reverse drawing order (a later sibling, or a child, is drawn over what came
// before it). Graphics of a nested canvas belong to that canvas's raycaster.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/PointerEvents.h"

namespace rask::engine::ui {

class Canvas;

class GraphicRaycaster : public Component {
 public:
  // Appends the hits at screenPoint to out, topmost first. A point outside
  // the screen, or a raycaster without a canvas, hits nothing.
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  std::vector<RaycastResult> Raycast(Vector2 screenPoint) const;
  // The same at the event's position.
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    Raycast(data.Position, out);
  }

  Canvas* GetCanvas() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rask::engine::ui
