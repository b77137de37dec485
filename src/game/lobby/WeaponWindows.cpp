// The lobby's weapons bar, weapon customizer and class customization screen.

#include "game/lobby/WeaponWindows.h"

#include <string>

#include "game/framework/weapons/ke_ClassCustomization.h"
#include "game/framework/weapons/ke_WeaponCustomizer.h"
#include "game/widgets/SceneWidgets.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 WindowSize{1000.0F, 800.0F};
constexpr Vector2 RowButton{200.0F, 56.0F};

// Captures the window through a Ref, so a press after the window is destroyed does nothing.
// Flipping ActiveSelf lets the same helper serve as opener on the bar and as Close inside the
// window, where it can only be pressed while the window is shown. It touches no other window, so
// opening one does not close the other.
std::function<void()> Toggle(GameObject& window) {
  return [ref = engine::Ref<GameObject>(window)] {
    if (GameObject* shown = ref.Get()) shown->SetActive(!shown->ActiveSelf());
  };
}

// A label and the button that steps it on, one row of a window.
void Row(Engine& engine, GameObject& window, const std::string& label, const char* button, float y,
         std::function<void()> onClick, engine::Ref<engine::ui::Text>& text) {
  // The label is created without text and stored through the reference parameter, so the component
  // that owns the field can fill it in later. The label's name, not its text, comes from the
  // caller.
  text = &scene::Label(engine, label, window, {-150.0F, y}, {}, {560.0F, 48.0F});
  scene::Button(engine, button, window, {300.0F, y}, "Next", std::move(onClick), RowButton);
}

void BuildCustomizer(Engine& engine, GameObject& canvas) {
  GameObject& root = scene::Group(engine, "Customizer", canvas, WindowSize);
  // The group is split in two: the root stays active and the inner window is what gets toggled.
  // The component sits on the window, which starts closed, so its fields are all assigned before a
  // press can open it.
  GameObject& window = scene::Group(engine, "Window", root, WindowSize, {}, false);
  scene::Cover(engine, "Background", window, WindowSize, true);
  auto& customizer = window.AddComponent<ke_WeaponCustomizer>();
  customizer.ModelParent = &scene::Group(engine, "Model", window, {400.0F, 200.0F}, {0.0F, 250.0F});
  customizer.WeaponText = &scene::Label(engine, "Weapon", window, {-150.0F, 350.0F}, {}, {560.0F, 48.0F});
  scene::Button(engine, "NextWeaponButton", window, {300.0F, 350.0F}, "Weapon",
                scene::Call(customizer, &ke_WeaponCustomizer::NextWeapon), RowButton);
  // The names here, the actions below and customizer.EntryTexts are parallel and share one index:
  // entry 1 pairs NextSightButton with NextSight and the label Entry1. Adding or moving an entry
  // means changing all of them alike, and SelectionSize must not exceed the five elements of these
  // arrays or the loop reads past their end.
  const char* buttons[] = {"NextSuppresserButton", "NextSightButton", "NextForegripButton",
                           "NextMagazineButton", "NextCamoButton"};
  void (ke_WeaponCustomizer::*actions[])() = {
      &ke_WeaponCustomizer::NextSuppresser, &ke_WeaponCustomizer::NextSight,
      &ke_WeaponCustomizer::NextForegrip, &ke_WeaponCustomizer::NextMagazine, &ke_WeaponCustomizer::NextCamo};
  for (std::size_t i = 0; i < SelectionSize; ++i) {
    // Rows step down by 70 units from 150: entry 0 lies at 150, entry 1 at 80 and entry 4 at -130,
    // which leaves room above the buy button at -230.
    Row(engine, window, "Entry" + std::to_string(i), buttons[i], 150.0F - 70.0F * static_cast<float>(i),
        scene::Call(customizer, actions[i]), customizer.EntryTexts[i]);
  }
  auto& buy = scene::Button(engine, "BuyCamoButton", window, {0.0F, -230.0F}, "Buy camouflage",
                            scene::Call(customizer, &ke_WeaponCustomizer::BuyCamo));
  // The buy button starts hidden. The customizer is given its game object, so it can switch the
  // whole button on and off.
  buy.GetGameObject().SetActive(false);
  customizer.BuyCamoButton = &buy.GetGameObject();
  customizer.MessageText = &scene::Label(engine, "Message", window, {0.0F, -300.0F});
  scene::Button(engine, "CloseButton", window, {0.0F, -360.0F}, "Close", Toggle(window));
}

void BuildClasses(Engine& engine, GameObject& canvas) {
  GameObject& root = scene::Group(engine, "Classes", canvas, WindowSize);
  GameObject& window = scene::Group(engine, "Window", root, WindowSize, {}, false);
  scene::Cover(engine, "Background", window, WindowSize, true);
  auto& screen = window.AddComponent<ke_ClassCustomization>();
  screen.ClassText = &scene::Label(engine, "ClassName", window, {-150.0F, 300.0F}, {}, {560.0F, 48.0F});
  scene::Button(engine, "NextClassButton", window, {300.0F, 300.0F}, "Class",
                scene::Call(screen, &ke_ClassCustomization::NextClass), RowButton);
  // The list must have its four elements before the rows are built, because Row receives a
  // reference to an element and writes the label into it.
  screen.SlotTexts.resize(4);
  Row(engine, window, "Slot0", "NextPrimaryButton", 200.0F,
      scene::Call(screen, &ke_ClassCustomization::NextPrimary), screen.SlotTexts[0]);
  Row(engine, window, "Slot1", "NextSecondaryButton", 130.0F,
      scene::Call(screen, &ke_ClassCustomization::NextSecondary), screen.SlotTexts[1]);
  // Slots 2 and 3 continue the 70 unit spacing but are plain labels, with no button to step them
  // on.
  screen.SlotTexts[2] = &scene::Label(engine, "Slot2", window, {-150.0F, 60.0F}, {}, {560.0F, 48.0F});
  screen.SlotTexts[3] = &scene::Label(engine, "Slot3", window, {-150.0F, -10.0F}, {}, {560.0F, 48.0F});
  scene::Button(engine, "SaveButton", window, {0.0F, -200.0F}, "Save loadout",
                scene::Call(screen, &ke_ClassCustomization::SaveLoadout));
  screen.MessageText = &scene::Label(engine, "Message", window, {0.0F, -280.0F});
  scene::Button(engine, "CloseButton", window, {0.0F, -360.0F}, "Close", Toggle(window));
}

}  // namespace

// The windows have to be built before the bar, because the bar's buttons find them by path. Those
// paths must match the group names used in the two builders: the lookup results are dereferenced
// without a check.
void BuildWeaponWindows(Engine& engine, GameObject& canvas) {
  BuildCustomizer(engine, canvas);
  BuildClasses(engine, canvas);
  GameObject& bar = scene::Group(engine, "WeaponsBar", canvas, {700.0F, 80.0F}, {0.0F, 420.0F});
  GameObject* customizer = canvas.FindChild("Customizer/Window");
  GameObject* classes = canvas.FindChild("Classes/Window");
  scene::Button(engine, "CustomizeButton", bar, {-170.0F, 0.0F}, "Customize", Toggle(*customizer),
                {300.0F, 64.0F});
  scene::Button(engine, "ClassesButton", bar, {170.0F, 0.0F}, "Classes", Toggle(*classes), {300.0F, 64.0F});
}

}  // namespace rask
