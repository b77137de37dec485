/*
 * Creates one UI object for each entry of the TouchControls table under a match canvas. Every
 * object gets an image, a canvas group and its default layout in LoadControlPreferences; the
 * entry's kind then decides whether it becomes a joystick or a button.
 */
#include "game/controls/MatchTouchControls.h"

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
    if (control.Type == TouchControl::Kind::Stick) {
      auto& stick = object.AddComponent<FixedJoystick>();
      // The handle is a child of the stick at 40 percent of its size: the 300 by 300 joystick gets
      // a handle of 120 by 120.
      engine::GameObject& handle =
          engine::ui::CreateUIObject(engine, "Handle", object, control.DefaultSize * 0.4F);
      // A touch on the handle goes on to the stick below it; a handle that
      // is switched off takes none.
      handle.AddComponent<engine::ui::Image>();
      handle.AddComponent<IgnoreUiRaycastWhenInactive>();
      // The control's own object serves as the joystick's background, so both parts must be
      // assigned here once the handle exists.
      stick.Background = &object;
      stick.Handle = &handle;
    } else {
      object.AddComponent<engine::ui::Button>();
    }
  }
}

}  // namespace rask
