#pragma once
// The layout editor's panel, an ancestor of every draggable control: two
// sliders (size factor and opacity) with their percentage labels that the
// control pressed last follows every frame, and the Save and Reset actions
// over the controls that were active beneath it at start.

#include <vector>

#include "controls/UIDrag.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class UICustomizer : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> Size;
  engine::Ref<engine::ui::Text> SizeText;
  engine::Ref<engine::ui::Slider> Transparency;
  engine::Ref<engine::ui::Text> TransText;
  // The control pressed last; none until the first press, never cleared.
  engine::Ref<UIDrag> SelectButton;
  // Every active control beneath the panel, collected at start.
  std::vector<engine::Ref<UIDrag>> Buttons;

  // Moves the sliders to the values given.
  void SetButtonData(float size, float transp);
  // Save: SaveData on every control, in order.
  void SaveDate();
  // Reset: every control back to its defaults, and the sliders with them, so
  // the next frame does not give the selected control its old values again.
  // Nothing is written: the last saved layout stays what a match uses.
  void ResetData();

  // "99%" for 0.999: the integer part of value times 100.
  static std::string PercentText(float value);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace rask
