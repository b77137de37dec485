#pragma once
// A player's hands for tests and the scripted demo player: every action goes
// through the engine's pointer state and whole frames, so the event system
// raycasts and delivers it exactly as it would a real press. Call these
// between frames (never from inside Engine::Step); each runs the frames it
// needs with frameSeconds of time each.

#include <string_view>

#include "platform/engine/math/Vector.h"

namespace rask::engine {
class Component;
class Engine;
class GameObject;
}  // namespace rask::engine

namespace rask::engine::ui {

class Dropdown;
class InputField;
class RectTransform;

inline constexpr float kPlayerFrame = 1.0F / 60.0F;

// The screen point at the centre of a layout rectangle.
Vector2 ScreenCenter(const RectTransform& rect);

// Pointer to screenPoint and button down for one frame, then up for one frame.
void PressAt(Engine& engine, Vector2 screenPoint, float frameSeconds = kPlayerFrame);
// Presses the centre of the element's rectangle. False (nothing pressed)
// when the object has no layout rectangle or is not active.
bool Click(GameObject& element, float frameSeconds = kPlayerFrame);
bool Click(const Component& element, float frameSeconds = kPlayerFrame);
// Down at from, moves to to in steps frames, then up at to.
void Drag(Engine& engine, Vector2 from, Vector2 to, int steps = 5, float frameSeconds = kPlayerFrame);
// Clicks the field to focus it and types text; with submit, Enter ends the edit.
bool Type(InputField& field, std::string_view text, bool submit = true, float frameSeconds = kPlayerFrame);
// Opens the drop-down with a click and clicks the item of option index.
bool Choose(Dropdown& dropdown, int index, float frameSeconds = kPlayerFrame);

}  // namespace rask::engine::ui
