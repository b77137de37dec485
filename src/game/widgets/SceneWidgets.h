#pragma once
// Small builders for the scenes' controls: each makes
// a child object with a layout rectangle at a position (centre anchors) and
// the components a player sees and presses; a button or input has an image
// to hit. Sizes are given per control so panels can stay narrow.

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace rask::scene {

inline constexpr engine::Vector2 ButtonSize{320.0F, 64.0F};
inline constexpr engine::Vector2 InputSize{340.0F, 56.0F};
inline constexpr engine::Vector2 LabelSize{600.0F, 48.0F};

// A container without graphics: it takes no hits of its own.
engine::GameObject& Group(engine::Engine& engine, std::string name, engine::GameObject& parent,
                          engine::Vector2 size, engine::Vector2 at = {}, bool active = true);
// A label never takes a press meant for a control below it.
engine::ui::Text& Label(engine::Engine& engine, std::string name, engine::GameObject& parent,
                        engine::Vector2 at, std::string text = {}, engine::Vector2 size = LabelSize);
engine::ui::Button& Button(engine::Engine& engine, std::string name, engine::GameObject& parent,
                           engine::Vector2 at, std::string label, std::function<void()> onClick = {},
                           engine::Vector2 size = ButtonSize);
engine::ui::InputField& Input(
    engine::Engine& engine, std::string name, engine::GameObject& parent, engine::Vector2 at,
    engine::ui::InputField::ContentType type = engine::ui::InputField::ContentType::Standard,
    engine::Vector2 size = InputSize);
engine::ui::Toggle& Toggle(engine::Engine& engine, std::string name, engine::GameObject& parent,
                           engine::Vector2 at, std::string label, engine::Vector2 size = ButtonSize);
// An image over the whole of parent's rectangle size; with blocksPresses it
// keeps presses from what lies below.
engine::ui::Image& Cover(engine::Engine& engine, std::string name, engine::GameObject& parent,
                         engine::Vector2 size, bool blocksPresses);

// Calls action on the component while it lives (a button's listener must
// not outlive what it calls into).
template <class T>
std::function<void()> Call(T& target, void (T::*action)()) {
  return [ref = engine::Ref<T>(target), action] {
    if (T* live = ref.Get()) (live->*action)();
  };
}

}  // namespace rask::scene
