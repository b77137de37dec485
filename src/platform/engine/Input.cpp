/*
 * Holds input state between the setters that write it and the getters the game reads. Setters take
 * effect at once, while the down and up flags stay raised until EndFrame clears them. Held buttons
 * and axes carry over to the next frame.
 */
#include "platform/engine/Input.h"

#include <algorithm>

namespace rask::engine {

float Input::GetAxis(std::string_view name) const {
  const auto it = axes.find(name);
  return it != axes.end() ? it->second : 0.0F;
}

void Input::SetAxis(std::string_view name, float value) {
  const auto it = axes.find(name);
  if (it != axes.end()) {
    it->second = value;
  } else {
    axes.emplace(std::string(name), value);
  }
}

namespace {
// The getters test this first, so && keeps a bad index from reaching the arrays.
bool InRange(int button) { return button >= 0 && button < Input::MouseButtons; }
}  // namespace

bool Input::GetMouseButton(int button) const { return InRange(button) && held[button]; }
bool Input::GetMouseButtonDown(int button) const { return InRange(button) && down[button]; }
bool Input::GetMouseButtonUp(int button) const { return InRange(button) && up[button]; }

void Input::SetMouseButton(int button, bool isHeld) {
  // Repeating the current state raises no flag; a press and release within one frame leaves both
  // down and up set.
  if (!InRange(button) || held[button] == isHeld) return;
  held[button] = isHeld;
  if (isHeld) {
    down[button] = true;
  } else {
    up[button] = true;
  }
}

Touch Input::GetTouch(std::size_t index) const { return index < touches.size() ? touches[index] : Touch{}; }

bool Input::GetPrimaryPointerDown() const {
  if (!touches.empty()) return touches.front().Phase == TouchPhase::Began;
  return down[0];
}

Vector2 Input::PrimaryPointerPosition() const {
  return touches.empty() ? mousePosition : touches.front().Position;
}

void Input::EndFrame() {
  std::fill(std::begin(down), std::end(down), false);
  std::fill(std::begin(up), std::end(up), false);
  // Finished touches stay readable until here; those left carry on into the next frame.
  std::erase_if(touches, [](const Touch& t) {
    return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches) {
    if (t.Phase == TouchPhase::Began || t.Phase == TouchPhase::Moved) t.Phase = TouchPhase::Stationary;
    t.DeltaPosition = Vector2::Zero();
  }
}

}  // namespace rask::engine
