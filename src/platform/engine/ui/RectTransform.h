#pragma once
// The layout rectangle of a UI object: a Transform whose position is laid out
// against its parent's rectangle. The parent's rectangle is split by the
// anchors (normalised corners, 0..1 on each axis); the object's own rectangle
// is the anchored area grown by SizeDelta, and its pivot (normalised, within
// its own rectangle) sits at AnchoredPosition from the anchors' reference
// point. The local position stays the stored truth (as for every Transform),
// so code that moves the object in world space and code that sets the
// anchored position agree.
//
// Install on an object with GameObject::UseTransform<ui::RectTransform>().
// Changing anchors, pivot or size keeps the anchored positions of this
// object and of its child rectangles, as an authoring tool would.

#include <array>
#include <optional>

#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Rect.h"

namespace rask::engine::ui {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  explicit RectTransform(GameObject& object) : Transform(object) {}

  Vector2 AnchorMin() const { return anchorMin; }
  Vector2 AnchorMax() const { return anchorMax; }
  Vector2 Pivot() const { return pivot; }
  Vector2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 value);
  void SetSizeDelta(Vector2 value);
  // Sets the rectangle's size along one axis, whatever its anchors stretch.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // The rectangle's size in its own (local) units.
  Vector2 Size() const { return GetRect().Size(); }
  void SetSize(Vector2 size);

  // Position of the pivot relative to the anchors' reference point.
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);

  // The rectangle in local space (the pivot is the origin).
  Rect GetRect() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The rectangle's centre in world space (differs from Position() unless the pivot is centred).
  Vector3 WorldCenter() const;

  // The parent's layout rectangle, or null when the parent is not a UI object.
  RectTransform* ParentRect() const;

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  // Applies a change to anchors, pivot or size while keeping the anchored
  // positions of this rectangle and of every child rectangle below it.
  template <class Change>
  void Relayout(Change change);

  Vector2 anchorMin{0.5F, 0.5F};
  Vector2 anchorMax{0.5F, 0.5F};
  Vector2 pivot{0.5F, 0.5F};
  Vector2 sizeDelta{100.0F, 100.0F};
};

// Conversions between screen points (pixels, origin bottom-left) and the
// world space of a screen-space overlay canvas, where world units are screen
// pixels. Views from a camera are not modelled, so there is no camera argument.
namespace RectTransformUtility {

Vector2 WorldToScreenPoint(Vector3 world);
// The world point on the rectangle's plane under screenPoint; none when the
// plane is seen edge-on.
std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint);
// The same point in the rectangle's local space (pivot at the origin).
std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

}  // namespace RectTransformUtility

}  // namespace rask::engine::ui
