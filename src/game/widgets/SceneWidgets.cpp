/*
 * Each builder makes a named child object under the given parent, adds its components and returns
 * a reference, so the caller can go on setting it up. Button, Input and Toggle share one pattern:
 * an image to hit, the control pointing at that image, and a child made by Label for the text.
 */
#include "game/widgets/SceneWidgets.h"

#include "platform/engine/ui/UIFactory.h"

namespace rask::scene {

engine::GameObject& Group(engine::Engine& engine, std::string name, engine::GameObject& parent,
                          engine::Vector2 size, engine::Vector2 at, bool active) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size, at);
  // An inactive group is still returned, so the caller can fill it before it is shown.
  object.SetActive(active);
  return object;
}

engine::ui::Text& Label(engine::Engine& engine, std::string name, engine::GameObject& parent,
                        engine::Vector2 at, std::string text, engine::Vector2 size) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size, at);
  auto& label = object.AddComponent<engine::ui::Text>(std::move(text));
  // The controls below lay a label of their own full size over their image, so a label that took
  // hits would come between the press and the image.
  label.RaycastTarget = false;
  return label;
}

engine::ui::Button& Button(engine::Engine& engine, std::string name, engine::GameObject& parent,
                           engine::Vector2 at, std::string label, std::function<void()> onClick,
                           engine::Vector2 size) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size, at);
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& button = object.AddComponent<engine::ui::Button>();
  button.TargetGraphic = &image;
  // The child's name is part of its scene path: "Text" here and in Input, but "Label" in Toggle.
  Label(engine, "Text", object, {}, std::move(label), size);
  // An empty function is not added, because calling an empty std::function throws.
  if (onClick) button.onClick.AddListener(std::move(onClick));
  return button;
}

engine::ui::InputField& Input(engine::Engine& engine, std::string name, engine::GameObject& parent,
                              engine::Vector2 at, engine::ui::InputField::ContentType type,
                              engine::Vector2 size) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size, at);
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& field = object.AddComponent<engine::ui::InputField>();
  field.TargetGraphic = &image;
  field.Type = type;
  // The input field keeps its child label as the text component, whereas Button and Toggle only
  // create theirs.
  field.TextComponent = &Label(engine, "Text", object, {}, {}, size);
  return field;
}

// Takes no listener; the caller attaches one through the returned toggle if it needs to.
engine::ui::Toggle& Toggle(engine::Engine& engine, std::string name, engine::GameObject& parent,
                           engine::Vector2 at, std::string label, engine::Vector2 size) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size, at);
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& toggle = object.AddComponent<engine::ui::Toggle>();
  toggle.TargetGraphic = &image;
  Label(engine, "Label", object, {}, std::move(label), size);
  return toggle;
}

// The size is not read from the parent, so the caller must pass the area to cover, such as 1920 by
// 1080 for the match canvas.
engine::ui::Image& Cover(engine::Engine& engine, std::string name, engine::GameObject& parent,
                         engine::Vector2 size, bool blocksPresses) {
  engine::GameObject& object = engine::ui::CreateUIObject(engine, std::move(name), parent, size);
  auto& image = object.AddComponent<engine::ui::Image>();
  // The match's vignette passes false so the buttons under it still work, while the closing fade
  // passes true.
  image.RaycastTarget = blocksPresses;
  return image;
}

}  // namespace rask::scene
