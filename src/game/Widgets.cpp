/*
 * Gives the login scene's controls their fixed sizes and leaves the building to the shared
 * functions in the scene namespace. Each function forwards its arguments and adds one of the sizes
 * below, so changing a constant resizes every control made through it. Names, texts and handlers
 * arrive by value and are moved on. The returned references are those the scene functions hand
 * back.
 */
#include "game/Widgets.h"

#include "game/widgets/SceneWidgets.h"

namespace rask {

namespace {
// The login scene's panels are wider than the lobby's windows.
constexpr engine::Vector2 ScreenSize{1920.0F, 1080.0F};
// Toggles use this size too, so changing it for buttons also changes them.
constexpr engine::Vector2 ButtonSize{360.0F, 64.0F};
constexpr engine::Vector2 InputSize{480.0F, 56.0F};
constexpr engine::Vector2 LabelSize{900.0F, 48.0F};
}  // namespace

engine::GameObject& MakeGroup(engine::Engine& engine, std::string name, engine::GameObject& parent,
                              bool active) {
  // The empty braces are a zero offset: a group takes no position from its caller, unlike the
  // labels and controls.
  return scene::Group(engine, std::move(name), parent, ScreenSize, {}, active);
}

engine::ui::Text& MakeLabel(engine::Engine& engine, std::string name, engine::GameObject& parent,
                            engine::Vector2 at, std::string text) {
  return scene::Label(engine, std::move(name), parent, at, std::move(text), LabelSize);
}

engine::ui::Button& MakeButton(engine::Engine& engine, std::string name, engine::GameObject& parent,
                               engine::Vector2 at, std::string label, std::function<void()> onClick) {
  return scene::Button(engine, std::move(name), parent, at, std::move(label), std::move(onClick), ButtonSize);
}

engine::ui::InputField& MakeInput(engine::Engine& engine, std::string name, engine::GameObject& parent,
                                  engine::Vector2 at, engine::ui::InputField::ContentType type) {
  return scene::Input(engine, std::move(name), parent, at, type, InputSize);
}

engine::ui::Toggle& MakeToggle(engine::Engine& engine, std::string name, engine::GameObject& parent,
                               engine::Vector2 at, std::string label) {
  return scene::Toggle(engine, std::move(name), parent, at, std::move(label), ButtonSize);
}

engine::ui::Image& MakeCover(engine::Engine& engine, std::string name, engine::GameObject& parent,
                             bool blocksPresses) {
  // Uses the same size as MakeGroup, so a cover placed in a group matches its area.
  return scene::Cover(engine, std::move(name), parent, ScreenSize, blocksPresses);
}

}  // namespace rask
