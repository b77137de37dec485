/*
 * Links the two sliders with the control pressed last. Update pushes the slider values into the
 * labels and the selected control every frame, while a press sends the control's values to the
 * sliders through SetButtonData. Code that changes the selected control must therefore move the
 * sliders too, or the next Update undoes the change.
 */
#include "controls/UICustomizer.h"

#include <cmath>
#include <string>

namespace rask {

std::string UICustomizer::PercentText(float value) {
  const double percent = std::trunc(static_cast<double>(value) * 100.0);
  // A slider's value is always a number within its range; anything else shows as 0%.
  if (!std::isfinite(percent)) return "0%";
  return std::to_string(static_cast<long long>(percent)) + "%";
}

void UICustomizer::SetButtonData(float size, float transp) {
  if (auto* slider = Size.Get()) slider->SetValue(size);
  if (auto* slider = Transparency.Get()) slider->SetValue(transp);
}

void UICustomizer::SaveDate() {
  for (const auto& button : Buttons) {
    if (UIDrag* control = button.Get()) control->SaveData();
  }
}

void UICustomizer::ResetData() {
  for (const auto& button : Buttons) {
    if (UIDrag* control = button.Get()) control->ResetUI();
  }
  SetButtonData(1.0F, 1.0F);
}

void UICustomizer::Start() {
  Buttons.clear();
  for (UIDrag* control : GetComponentsInChildren<UIDrag>()) {
    // A control enabled after this point is not in the list, so Save and Reset pass it by.
    if (control->Enabled()) Buttons.emplace_back(*control);
  }
}

void UICustomizer::Update() {
  const engine::ui::Slider* size = Size.Get();
  const engine::ui::Slider* transparency = Transparency.Get();
  if (auto* text = SizeText.Get(); text != nullptr && size != nullptr)
    text->SetText(PercentText(size->Value()));
  if (auto* text = TransText.Get(); text != nullptr && transparency != nullptr) {
    text->SetText(PercentText(transparency->Value()));
  }
  UIDrag* selected = SelectButton.Get();
  // Before the first press nothing is selected, and the sliders change only their labels.
  if (selected != nullptr && size != nullptr && transparency != nullptr) {
    selected->SetSizeAndTransparency(size->Value(), transparency->Value());
  }
}

}  // namespace rask
