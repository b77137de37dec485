#pragma once
// Something drawn on a canvas (text, image) and therefore something a
// pointer can hit. Only graphics that are enabled, on an active object and
// marked RaycastTarget take hits; filters on the object and its ancestors
// (group fades that do not block raycasts, ICanvasRaycastFilter components)
// can refuse a hit.

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector.h"

namespace rask::engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color TintColor = Color::White();
  bool RaycastTarget = true;

  // The nearest canvas among the object and its ancestors; null outside a canvas.
  Canvas* GetCanvas() const;
  // The object's layout rectangle; null when the object has a plain transform.
  RectTransform* GetRectTransform() const;
  // Whether filters along the object's ancestry accept a hit at screenPoint
  // (the rectangle test is the raycaster's).
  virtual bool Raycast(Vector2 screenPoint) const;
  // TintColor alpha times the alpha of every group fade above (the drawn opacity).
  float DrawnAlpha() const;
};

}  // namespace rask::engine::ui
