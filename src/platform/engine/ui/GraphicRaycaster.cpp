/*
 * Finds the graphics of one canvas under a screen point, and keeps the raycaster listed in the
 * engine's UIRegistry while it is enabled. Raycast checks the canvas and its pixel rectangle, lets
 * Collect walk the tree and number the graphics as drawn, then sorts the hits by falling depth and
 * appends them to the caller's list.
 */
#include "platform/engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIRegistry.h"

namespace rask::engine::ui {
namespace {

// Walks the canvas's tree in drawing order: an object, then its children in
// sibling order. depth counts every drawn graphic, hit or not.
void Collect(const GameObject& object, const Canvas& canvas, Vector2 point, int& depth,
             std::vector<RaycastResult>& hits) {
  // Returning here drops the whole subtree, so graphics below an inactive object are neither
  // numbered nor tested.
  if (!object.ActiveInHierarchy()) {
    return;
  }
  for (const auto& component : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (graphic == nullptr || !graphic->Enabled() || graphic->IsMarkedForDestroy()) {
      continue;
    }
    // Numbered before the hit tests: if the second of three graphics is no RaycastTarget, the
    // other two still get 0 and 2.
    const int drawn = depth++;
    const RectTransform* rect = graphic->GetRectTransform();
    if (!graphic->RaycastTarget || rect == nullptr) {
      continue;
    }
    // An edge-on rectangle yields no world point and cannot be hit. The filters are asked last,
    // only for points inside the rectangle.
    const auto world = RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, point);
    if (!world || !rect->GetRect().Contains(rect->InverseTransformPoint(*world).XY()) ||
        !graphic->Raycast(point)) {
      continue;
    }
    hits.push_back(
        RaycastResult{&graphic->GetGameObject(), graphic, drawn, canvas.SortingOrder, point, *world});
  }
  for (const GameObject* child : object.Children()) {
    // Tested on children only, so the walk's starting object is not skipped for its own canvas.
    if (child->GetComponent<Canvas>() != nullptr) {
      continue;  // a nested canvas answers for its own graphics
    }
    Collect(*child, canvas, point, depth, hits);
  }
}

}  // namespace

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  const Canvas* canvas = GetCanvas();
  if (canvas == nullptr || !canvas->Enabled() || !GetGameObject().ActiveInHierarchy()) {
    return;
  }
  if (!canvas->PixelRect().Contains(screenPoint)) {
    return;
  }
  std::vector<RaycastResult> hits;
  int depth = 0;
  Collect(GetGameObject(), *canvas, screenPoint, depth, hits);
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.Depth > b.Depth; });
  // Only this canvas's hits were sorted; entries already in out keep their places ahead of them.
  out.insert(out.end(), hits.begin(), hits.end());
}

std::vector<RaycastResult> GraphicRaycaster::Raycast(Vector2 screenPoint) const {
  std::vector<RaycastResult> out;
  Raycast(screenPoint, out);
  return out;
}

void GraphicRaycaster::OnEnable() {
  auto& list = GetEngine().Statics<UIRegistry>().Raycasters;
  // Empty refs are dropped whenever a raycaster comes or goes, so they do not pile up in the
  // shared list.
  std::erase_if(list, [](const Ref<GraphicRaycaster>& r) { return !r; });
  list.emplace_back(this);
}

void GraphicRaycaster::OnDisable() {
  auto& list = GetEngine().Statics<UIRegistry>().Raycasters;
  std::erase_if(list, [this](const Ref<GraphicRaycaster>& r) { return !r || r.Get() == this; });
}

}  // namespace rask::engine::ui
