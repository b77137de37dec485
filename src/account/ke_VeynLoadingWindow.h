#pragma once
// The loading overlay of the login scene: it says what the start-up is doing
// ("Checking client status with server...") and hides once the player can act.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_VeynLoadingWindow : public engine::Component {
 public:
  // The overlay's object, shown and hidden as a whole.
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::ui::Text> middleText;

  // The overlay of the loaded scenes, found on first use and cached; null when
  // the scene has none (callers then skip the overlay).
  static ke_VeynLoadingWindow* Instance();

  void SetActive(bool active);
  void SetText(const std::string& text);
  // The overlay's object is active in the scene.
  bool isShowing() const;
};

}  // namespace rask
