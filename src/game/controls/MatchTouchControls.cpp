// The touch controls of a match, laid out from the saved layout at start.

#include <string>

#include "controls/FixedJoystick.h"
#include "controls/IgnoreUiRaycastWhenInactive.h"
#include "controls/LoadControlPreferences.h"
#include "game/controls/TouchControlSet.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

void BuildMatchTouchControls(engine::Engine& engine, engine::GameObject& canvas) {
  for (const TouchControl& control : TouchControls) {
    engine::GameObject& object =
        engine::ui::CreateUIObject(engine, control.Name, canvas, control.DefaultSize, control.DefaultPos);
    object.AddComponent<engine::ui::Image>();
    object.AddComponent<engine::ui::CanvasGroup>();
    auto& preferences = object.AddComponent<LoadControlPreferences>();
    preferences.DefaultSize = control.DefaultSize;
    preferences.DefaultPos = control.DefaultPos;
    if (std::string(control.Name) == "Joystick") {
      auto& stick = object.AddComponent<FixedJoystick>();
      engine::GameObject& handle =
          engine::ui::CreateUIObject(engine, "Handle", object, control.DefaultSize * 0.4F);
      // The handle only shows where the stick points; touches belong to the base.
      handle.AddComponent<engine::ui::Image>().RaycastTarget = false;
      handle.AddComponent<IgnoreUiRaycastWhenInactive>();
      stick.Background = &object;
      stick.Handle = &handle;
    } else {
      object.AddComponent<engine::ui::Button>();
    }
  }
}

}  // namespace rask
