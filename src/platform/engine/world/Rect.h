#pragma once
// A rectangle on a plane, as sprites and UI layout use it.

#include "platform/engine/math/Vector.h"

namespace rask::engine {

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5F, y + height * 0.5F}; }
  // Inclusive of the edges, so a point on the border of a button is on it.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace rask::engine
