#pragma once
// The shop's notification panel: shows a message (rich text) and hides
// itself a number of seconds later. A later message replaces the shown one;
// each HideAfter replaces the pending hide, so a new message is not cut short
// by the hide of an older one.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_ShopNotification : public engine::Component {
 public:
  static constexpr const char* HideTimer = "HideNotification";

  // ---- set by the scene ----
  engine::Ref<engine::ui::Text> MessageText;
  // The object shown and hidden. Not the panel's own object nor one of its
  // ancestors: hiding those would stop the panel's hide timer with them.
  engine::Ref<engine::GameObject> Panel;

  void Show(std::string text);
  // Hides the panel after seconds of game time (0 or less: at once).
  void HideAfter(float seconds);
  void Hide();
  bool IsShown() const;
  std::string Text() const;
};

}  // namespace rask
