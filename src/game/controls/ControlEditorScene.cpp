// The control layout editor scene.

#include "game/controls/ControlEditorScene.h"

#include <string>

#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "controls/CanvasHandler.h"
#include "controls/CustomControlGameManager.h"
#include "controls/UICustomizer.h"
#include "controls/UIDrag.h"
#include "game/controls/TouchControlSet.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 SliderSize{500.0F, 40.0F};

// The starting value 1.0 lies inside both ranges used below (0.5 to 2 and 0.1 to 1) and agrees
// with the "100%" the labels start with. It is set without notifying, so building the scene does
// not count as the player moving a slider.
engine::ui::Slider& MakeSlider(Engine& engine, const char* name, GameObject& parent, Vector2 at, float min,
                               float max) {
  GameObject& object = engine::ui::CreateUIObject(engine, name, parent, SliderSize, at);
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& slider = object.AddComponent<engine::ui::Slider>();
  slider.TargetGraphic = &image;
  slider.SetMinValue(min);
  slider.SetMaxValue(max);
  slider.SetValueWithoutNotify(1.0F);
  return slider;
}

}  // namespace

// Holds only for objects placed directly under the panel, as the touch controls are. The sliders
// and the tool buttons sit one level deeper, under "Sliders", and have their own constants in
// ControlEditorPaths.
std::string EditorControlPath(const char* name) {
  return std::string(ControlEditorPaths::Panel) + "/" + name;
}

void BuildControlEditorScene(Engine& engine) {
  GameObject& canvas = engine::ui::CreateCanvas(engine, ControlEditorPaths::Canvas);
  // Authored switched off, so that nothing shows before the layout is applied.
  canvas.GetComponent<engine::ui::Canvas>()->SetEnabled(false);
  canvas.AddComponent<CanvasHandler>();
  canvas.AddComponent<ClickDetector>();
  canvas.AddComponent<FirebaseLogBehavior>();
  // Kept by reference because the Back button, built further down, calls LoadMainMenu on this very
  // component.
  auto& manager = canvas.AddComponent<CustomControlGameManager>();

  // The object names here and below make up the strings in ControlEditorPaths; change both
  // together, or lookups by path find nothing.
  GameObject& panel = scene::Group(engine, "Customizer", canvas, {1920.0F, 1080.0F});
  auto& customizer = panel.AddComponent<UICustomizer>();

  // The tools sit in the middle of the screen, clear of the controls' corners.
  GameObject& tools = scene::Group(engine, "Sliders", panel, {600.0F, 420.0F}, {0.0F, 150.0F});
  customizer.SizeText = &scene::Label(engine, "SizeText", tools, {0.0F, 180.0F}, "100%", {200.0F, 40.0F});
  customizer.Size = &MakeSlider(engine, "SizeSlider", tools, {0.0F, 130.0F}, 0.5F, 2.0F);
  customizer.TransText = &scene::Label(engine, "TransText", tools, {0.0F, 70.0F}, "100%", {200.0F, 40.0F});
  // The range ends at 0.1 and not at 0, so the slider cannot be set to nothing at all.
  customizer.Transparency = &MakeSlider(engine, "TransparencySlider", tools, {0.0F, 20.0F}, 0.1F, 1.0F);
  scene::Button(engine, "SaveButton", tools, {-160.0F, -70.0F}, "Save",
                scene::Call(customizer, &UICustomizer::SaveDate), {280.0F, 64.0F});
  scene::Button(engine, "ResetButton", tools, {160.0F, -70.0F}, "Reset",
                scene::Call(customizer, &UICustomizer::ResetData), {280.0F, 64.0F});
  scene::Button(engine, "BackButton", tools, {0.0F, -160.0F}, "Back",
                scene::Call(manager, &CustomControlGameManager::LoadMainMenu), {280.0F, 64.0F});

  // Runs over the same table as BuildMatchTouchControls, so a control added there turns up both
  // here and in the match, with the same name, size and position.
  for (const TouchControl& control : TouchControls) {
    GameObject& object =
        engine::ui::CreateUIObject(engine, control.Name, panel, control.DefaultSize, control.DefaultPos);
    object.AddComponent<engine::ui::Image>();
    object.AddComponent<engine::ui::CanvasGroup>();
    auto& drag = object.AddComponent<UIDrag>();
    // The drag component gets its own copy of the authored layout, because the object's actual
    // size and position change as the player edits. JumpButton, for example, keeps 140 by 140 at
    // (640, 120) as its defaults wherever it is dragged.
    drag.DefaultSize1 = control.DefaultSize;
    drag.DefaultPos1 = control.DefaultPos;
  }
}

// Only hands over the builder under its index and name; nothing is built here. The caller gets the
// registration's Status and has to check it.
Status RegisterControlEditorScene(Engine& engine) {
  return engine.GetScenes().Register(ControlEditorSceneIndex, ControlEditorSceneName,
                                     BuildControlEditorScene);
}

}  // namespace rask
