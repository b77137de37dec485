/*
 * Runs one control of the layout editor. Start applies the saved or default layout, OnDrag puts
 * the rectangle at the pointer, and Update pulls it back inside the screen. A press makes the
 * control the panel's selection and loads the sliders with the control's own values, since the
 * panel writes slider values into its selection each frame. SaveData stores whatever the rectangle
 * and its fade hold at that moment.
 */
#include "controls/UIDrag.h"

#include <string>

#include "controls/ControlLayout.h"
#include "controls/UICustomizer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

namespace {
using engine::ui::RectTransformUtility::ScreenPointToWorldPointInRectangle;
using engine::ui::RectTransformUtility::WorldToScreenPoint;

// A value below the lower bound becomes the lower bound, otherwise one above
// the upper bound becomes the upper bound: a control wider than the screen
// stays with its left edge on the screen's.
float ClampLowFirst(float value, float low, float high) {
  // The order matters once the bounds cross. A control 1200 wide on a screen 1000 wide has the
  // bounds 600 and 400: a value of 500 becomes 600 here, but would become 400 if the upper bound
  // were tested first.
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
}  // namespace

engine::ui::RectTransform* UIDrag::Rect() {
  // Looked up on first use, so the panel can call in before this control's Start has run.
  if (tr == nullptr) tr = engine::ui::GetRect(GetGameObject());
  return tr;
}

void UIDrag::SetSizeAndTransparency(float size, float transp) {
  if (auto* rect = Rect()) rect->SetSizeDelta(DefaultSize1 * size);
  ControlLayout::SetGroupAlphas(GetGameObject(), transp);
}

void UIDrag::ResetUI() {
  SetSizeAndTransparency(1.0F, 1.0F);
  if (auto* rect = Rect()) rect->SetAnchoredPosition(DefaultPos1);
}

float UIDrag::SizeFactor() const {
  // Written as a negation so that a width that is not a number also gives 1.
  if (!(DefaultSize1.x > 0.0F) || tr == nullptr) return 1.0F;
  return tr->SizeDelta().x / DefaultSize1.x;
}

void UIDrag::SaveData() {
  auto* rect = Rect();
  if (rect == nullptr) return;
  storage::KeyValueStore& store = GetEngine().StoredSettings();
  const std::string& name = GetGameObject().Name();
  // A width over a width of 0 is no number, and a match would size the
  // control with it.
  if (!(DefaultSize1.x > 0.0F)) GetEngine().GetLog().Warning("Control " + name + ZeroWidthWarning);
  // Only the width counts: 150 over a default of 100 is stored as 1.5, which a reader applies to
  // both axes.
  static_cast<void>(store.SetFloat(ControlLayout::SizeKey(name), SizeFactor()));
  static_cast<void>(
      store.SetFloat(ControlLayout::TranspKey(name), ControlLayout::OwnGroupAlpha(GetGameObject())));
  const engine::Vector2 position = rect->AnchoredPosition();
  static_cast<void>(store.SetFloat(ControlLayout::XKey(name), position.x));
  static_cast<void>(store.SetFloat(ControlLayout::YKey(name), position.y));
  // Set after the four values, because readers look at those only when the flag is 1.
  static_cast<void>(store.SetInt(ControlLayout::PreferenceToggle, 1));
  GetEngine().GetLog().Info("Set Preference after Save: " +
                            std::to_string(store.GetInt(ControlLayout::PreferenceToggle)));
}

void UIDrag::Start() {
  auto* rect = Rect();
  panel = GetComponentInParent<UICustomizer>();
  engine::Engine& engine = GetEngine();
  const storage::KeyValueStore& store = engine.StoredSettings();
  const std::string& name = GetGameObject().Name();
  if (const int flag = store.GetInt(ControlLayout::PreferenceToggle); flag == 1) {
    engine.GetLog().Info("Checkpoint 3: " + std::to_string(flag));
    if (const auto saved = ControlLayout::ReadSavedControl(store, name)) {
      SetSizeAndTransparency(saved->Size, saved->Transp);
      if (rect != nullptr) rect->SetAnchoredPosition(saved->Position);
    } else {
      engine.GetLog().Warning(ControlLayout::MissingLayoutWarning(name));
      ResetUI();
    }
  }
  if (const int flag = store.GetInt(ControlLayout::PreferenceToggle); flag == 0) {
    engine.GetLog().Info("Checkpoint 4: " + std::to_string(flag));
    ResetUI();
  }
}

void UIDrag::Update() {
  auto* rect = Rect();
  if (rect == nullptr) return;
  const engine::ScreenSize screen = GetEngine().GetScreen();
  const engine::Vector2 size = rect->SizeDelta();
  engine::Vector2 point = WorldToScreenPoint(rect->Position());
  // Half the size is kept free on either side of the pivot: a control 100 wide on a screen 1000
  // wide may have x from 50 to 950. This presumes a centred pivot.
  point.x = ClampLowFirst(point.x, 0.5F * size.x, static_cast<float>(screen.Width) - 0.5F * size.x);
  point.y = ClampLowFirst(point.y, 0.5F * size.y, static_cast<float>(screen.Height) - 0.5F * size.y);
  CurrentPos = point;
  // When the point cannot be mapped back to the world, the rectangle and NewPos stay as they were.
  if (const auto world = ScreenPointToWorldPointInRectangle(*rect, CurrentPos)) {
    NewPos = *world;
    rect->SetPosition(NewPos);
  }
}

// The cast holds because panel is assigned only in Start, from a search for a UICustomizer.
UICustomizer* UIDrag::UI() const { return static_cast<UICustomizer*>(panel.Get()); }

void UIDrag::OnPointerDown(engine::ui::PointerEventData& /*data*/) {
  UICustomizer* editor = UI();
  if (editor == nullptr) return;
  editor->SelectButton = this;
  editor->SetButtonData(SizeFactor(), ControlLayout::OwnGroupAlpha(GetGameObject()));
}

void UIDrag::OnDrag(engine::ui::PointerEventData& data) {
  if (auto* rect = Rect()) rect->SetPosition(engine::Vector3(data.Position));
}

}  // namespace rask
