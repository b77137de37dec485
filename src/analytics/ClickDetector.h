#pragma once
// Counts the presses on one canvas: in every frame in which the primary
// pointer went down (the mouse's button 0, or the first touch), it raycasts
// its canvas at the pointer and reports every button among the hits (not only
// the topmost: two stacked buttons are two events) to the scene's
// FirebaseLogBehavior, with the button's parent as the panel. Labels, images
// and empty space report nothing; holding the press reports nothing more.
// A scene without a FirebaseLogBehavior loses its presses with one warning.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/GraphicRaycaster.h"

namespace rask {

class ClickDetector : public engine::Component {
 public:
  static constexpr const char* NoLoggerWarning =
      "ClickDetector: no FirebaseLogBehavior in this scene, its presses are not logged";

  // The canvas's raycaster: the one on this object, added at creation when
  // the object has none.
  engine::Ref<engine::ui::GraphicRaycaster> raycaster;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace rask
