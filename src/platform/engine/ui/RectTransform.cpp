/*
 * Computes a rectangle from its anchors, pivot and size delta, and maps screen points onto its
 * plane and into its local space. Sizes and reference points are worked out afresh on each call,
 * climbing while the parents are RectTransforms. The stored local position does not follow when a
 * reference point moves, so the setters for anchors, pivot and size go through Relayout, which
 * rewrites the positions of the rectangle and those below it.
 */
#include "platform/engine/ui/RectTransform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"

namespace rask::engine::ui {
namespace {

// Lists parents before their children, which Relayout depends on, and descends through plain
// transforms too, so rectangles below them are found.
void CollectRects(const GameObject& object, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  for (GameObject* child : object.Children()) {
    if (auto* rect = dynamic_cast<RectTransform*>(&child->GetTransform())) {
      out.emplace_back(rect, rect->AnchoredPosition());
    }
    CollectRects(*child, out);
  }
}

}  // namespace

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

Vector2 RectTransform::ParentSize() const {
  const RectTransform* parent = ParentRect();
  return parent != nullptr ? parent->Size() : Vector2::Zero();
}

// In a parent of 800 by 600, anchors (0, 0) to (1, 1) with size delta (-20, -20) give 780 by 580,
// and a centred pivot puts the minimum corner at (-390, -290).
Rect RectTransform::GetRect() const {
  const Vector2 parentSize = ParentSize();
  const Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// In the parent's local space: with both anchors at (0, 1) in an 800 by 600 parent with a centred
// pivot this is (-400, 300), its top left. Where the anchors span an area, the pivot picks the
// point within it. Without a parent rectangle it is zero, so anchored and local positions agree.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (parent == nullptr) {
    return Vector2::Zero();
  }
  const Rect parentRect = parent->GetRect();
  const Vector2 normalised = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
  return parentRect.Min() + Vector2::Scale(parentRect.Size(), normalised);
}

Vector2 RectTransform::AnchoredPosition() const { return LocalPosition().XY() - AnchorReference(); }

void RectTransform::SetAnchoredPosition(Vector2 value) {
  const Vector2 local = AnchorReference() + value;
  // Layout covers x and y only; the depth set elsewhere is carried over.
  SetLocalPosition({local.x, local.y, LocalPosition().z});
}

template <class Change>
void RectTransform::Relayout(Change change) {
  // Every anchored position must be read before change() runs, since it is derived from the very
  // values being altered.
  const Vector2 own = AnchoredPosition();
  std::vector<std::pair<RectTransform*, Vector2>> below;
  CollectRects(GetGameObject(), below);
  change();
  SetAnchoredPosition(own);
  // Parents come before their children in the list, so each child is placed
  // against its parent's already updated rectangle.
  for (auto& [rect, anchored] : below) {
    rect->SetAnchoredPosition(anchored);
  }
}

void RectTransform::SetAnchorMin(Vector2 value) {
  Relayout([&] { anchorMin = value; });
}

void RectTransform::SetAnchorMax(Vector2 value) {
  Relayout([&] { anchorMax = value; });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Relayout([&] {
    anchorMin = min;
    anchorMax = max;
  });
}

void RectTransform::SetPivot(Vector2 value) {
  Relayout([&] { pivot = value; });
}

void RectTransform::SetSizeDelta(Vector2 value) {
  Relayout([&] { sizeDelta = value; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  // With a parent 800 wide and anchors 0 to 0.5 the stretch is 400, so a width of 300 needs a
  // delta of -100.
  const Vector2 stretched = Vector2::Scale(ParentSize(), anchorMax - anchorMin);
  Vector2 delta = sizeDelta;
  if (axis == Axis::Horizontal) {
    delta.x = size - stretched.x;
  } else {
    delta.y = size - stretched.y;
  }
  SetSizeDelta(delta);
}

void RectTransform::SetSize(Vector2 size) {
  SetSizeDelta(size - Vector2::Scale(ParentSize(), anchorMax - anchorMin));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = GetRect();
  return {TransformPoint({r.x, r.y, 0.0F}), TransformPoint({r.x, r.y + r.height, 0.0F}),
          TransformPoint({r.x + r.width, r.y + r.height, 0.0F}), TransformPoint({r.x + r.width, r.y, 0.0F})};
}

Vector3 RectTransform::WorldCenter() const { return TransformPoint(Vector3(GetRect().Center())); }

namespace RectTransformUtility {

Vector2 WorldToScreenPoint(Vector3 world) { return world.XY(); }

std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint) {
  // An overlay canvas is viewed straight along +z: intersect that ray with
  // the rectangle's plane.
  const Vector3 normal = rect.Forward();
  const Vector3 origin(screenPoint.x, screenPoint.y, 0.0F);
  const Vector3 direction = Vector3::Forward();
  const float facing = Vector3::Dot(direction, normal);
  // Near zero the ray runs along the plane, and the division below would give a huge or undefined
  // distance. Taking the absolute value lets rectangles facing either way be hit.
  if (std::fabs(facing) < 1e-6F) {
    return std::nullopt;
  }
  // May be negative, so planes at negative z are reached too. An unrotated rectangle at z = 5
  // gives distance 5 and the point (x, y, 5).
  const float distance = Vector3::Dot(rect.Position() - origin, normal) / facing;
  return origin + direction * distance;
}

std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint) {
  const auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint);
  if (!world) {
    return std::nullopt;
  }
  return rect.InverseTransformPoint(*world).XY();
}

// An edge-on rectangle has no local point and so contains nothing.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint);
  return local && rect.GetRect().Contains(*local);
}

}  // namespace RectTransformUtility

}  // namespace rask::engine::ui
