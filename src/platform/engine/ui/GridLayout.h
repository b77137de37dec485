#pragma once
// Lays the active children of its object out in a grid, in child order:
// Columns cells to a row, rows downwards from the top left of the object's
// rectangle. Each child keeps its own size; only its anchored position is
// set, once per frame (late), so rows added or removed during a frame are in
// place before the next one.

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector.h"

namespace rask::engine::ui {

class GridLayout : public Component {
 public:
  Vector2 CellSize{300.0F, 100.0F};
  Vector2 Spacing{10.0F, 10.0F};
  int Columns = 1;  // below 1 counts as 1

  // Places the children now.
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }
};

}  // namespace rask::engine::ui
