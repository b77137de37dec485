#pragma once
// Player input as the game reads it: named axes ("Mouse X", "Horizontal"),
// mouse buttons (held, and pressed or released this frame), the pointer
// position in screen pixels (origin bottom-left) and touches. Tests and the
// scripted player set it between frames; "this frame" flags are cleared when
// a frame ends, so a press set before Step(dt) is seen by exactly that frame.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector.h"

namespace rask::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int FingerId = 0;
  Vector2 Position;
  Vector2 DeltaPosition;
  TouchPhase Phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int MouseButtons = 3;

  // Axes hold their value until set again; unknown axes read 0.
  float GetAxis(std::string_view name) const;
  void SetAxis(std::string_view name, float value);

  // Held now.
  bool GetMouseButton(int button) const;
  // Went down (up) in the current frame.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // Presses or releases a button; a change of state raises the matching
  // "this frame" flag for the next (or current) frame. Out of range: ignored.
  void SetMouseButton(int button, bool held);

  Vector2 MousePosition() const { return mousePosition; }
  void SetMousePosition(Vector2 position) { mousePosition = position; }

  // Touches in finger order. Ended/Canceled touches are dropped when the
  // frame ends, Began ones become Stationary.
  std::size_t TouchCount() const { return touches.size(); }
  // The i-th touch; a default Touch when out of range.
  Touch GetTouch(std::size_t index) const;
  void SetTouches(std::vector<Touch> current) { touches = std::move(current); }

  // The primary pointer, as a phone and a desktop alike present it: the first
  // touch while there is one, else the mouse with its button 0. Down: it went
  // down in the current frame (a touch that began, a button that was pressed).
  bool GetPrimaryPointerDown() const;
  Vector2 PrimaryPointerPosition() const;

  // Called by the engine when a frame ends.
  void EndFrame();

 private:
  std::map<std::string, float, std::less<>> axes;
  bool held[MouseButtons] = {};
  bool down[MouseButtons] = {};
  bool up[MouseButtons] = {};
  Vector2 mousePosition;
  std::vector<Touch> touches;
};

}  // namespace rask::engine
