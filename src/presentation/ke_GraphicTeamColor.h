#pragma once
// Colours an interface element (image or text) in its team's colour and, on
// a text label, writes the team's name, each time it is enabled.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/framework/match/Team.h"

namespace rask {

class ke_GraphicTeamColor : public engine::Component {
 public:
  Team team = Team::All;
  bool applyColor = true;
  bool applyTeamName = false;
  bool toUpper = true;
  // None: the graphic on the same object.
  engine::Ref<engine::ui::Graphic> graphic;

 protected:
  void OnEnable() override;
};

}  // namespace rask
