#pragma once
// Building UI objects in code (scene builders, tests): objects that carry a
// layout rectangle, and a canvas ready for pointer input.

#include <string>

#include "platform/engine/math/Vector.h"

namespace rask::engine {
class Engine;
class GameObject;
}  // namespace rask::engine

namespace rask::engine::ui {

class RectTransform;

// An overlay canvas with its raycaster, and, when the engine has none yet, an
// "EventSystem" object so pointer input reaches the canvas.
GameObject& CreateCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// A child of parent with a layout rectangle of size at anchoredPosition
// (anchors and pivot centred).
GameObject& CreateUIObject(Engine& engine, std::string name, GameObject& parent,
                           Vector2 size = {100.0F, 100.0F}, Vector2 anchoredPosition = {0.0F, 0.0F});
// The object's layout rectangle; null for an object with a plain transform.
RectTransform* GetRect(GameObject& object);

}  // namespace rask::engine::ui
