#pragma once
// Small builders for the scenes' controls: each makes a child object with a
// layout rectangle at a position and the components a player sees and
// presses (a button has an image to hit and a label).

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace rask {

// A container without graphics: it takes no hits of its own.
engine::GameObject& MakeGroup(engine::Engine& engine, std::string name, engine::GameObject& parent,
                              bool active = true);
engine::ui::Text& MakeLabel(engine::Engine& engine, std::string name, engine::GameObject& parent,
                            engine::Vector2 at, std::string text = {});
engine::ui::Button& MakeButton(engine::Engine& engine, std::string name, engine::GameObject& parent,
                               engine::Vector2 at, std::string label, std::function<void()> onClick = {});
engine::ui::InputField& MakeInput(
    engine::Engine& engine, std::string name, engine::GameObject& parent, engine::Vector2 at,
    engine::ui::InputField::ContentType type = engine::ui::InputField::ContentType::Standard);
engine::ui::Toggle& MakeToggle(engine::Engine& engine, std::string name, engine::GameObject& parent,
                               engine::Vector2 at, std::string label);
// A full-screen image; when it blocks, presses do not reach what lies below.
engine::ui::Image& MakeCover(engine::Engine& engine, std::string name, engine::GameObject& parent,
                             bool blocksPresses);

}  // namespace rask
