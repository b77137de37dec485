/*
 * Turns a running index over the active children into a column and row, and sets each child's
 * anchored position to the centre of that cell.
 */
#include "platform/engine/ui/GridLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask::engine::ui {

void GridLayout::Arrange() {
  const RectTransform* own = GetRect(GetGameObject());
  if (own == nullptr) return;
  const Vector2 size = own->Size();
  const int columns = std::max(Columns, 1);
  int index = 0;
  for (GameObject* child : GetGameObject().Children()) {
    // Skipped children do not advance index, so they leave no gap in the grid.
    if (!child->ActiveSelf() || child->IsMarkedForDestroy()) continue;
    RectTransform* rect = GetRect(*child);
    if (rect == nullptr) continue;
    // With a size of 610 by 400, default cells and 2 columns, index 3 is column 1, row 1 and lands
    // at (155, 40).
    const int column = index % columns;
    const int row = index / columns;
    // Centre anchors: (0, 0) is the middle of the list.
    const float x =
        -size.x / 2.0F + CellSize.x / 2.0F + static_cast<float>(column) * (CellSize.x + Spacing.x);
    const float y = size.y / 2.0F - CellSize.y / 2.0F - static_cast<float>(row) * (CellSize.y + Spacing.y);
    rect->SetAnchoredPosition({x, y});
    ++index;
  }
}

}  // namespace rask::engine::ui
