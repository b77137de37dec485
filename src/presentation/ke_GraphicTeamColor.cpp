/*
 * Applies colour and name independently at each enabling. The colour goes to the referenced
 * graphic, which may sit elsewhere, while the name goes to a text on this object.
 */
#include "presentation/ke_GraphicTeamColor.h"

#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextCase.h"
#include "platform/framework/match/ke_TeamSettings.h"

namespace rask {

void ke_GraphicTeamColor::OnEnable() {
  // A reference that is still live is kept, so the lookup runs only when needed.
  if (!graphic) graphic = GetComponent<engine::ui::Graphic>();
  const ke_TeamSettings& teams = ke_TeamSettings::Of(GetEngine());
  if (applyColor) {
    if (auto* shown = graphic.Get()) shown->TintColor = teams.GetTeamColor(team, 0.0F);
  }
  if (applyTeamName) {
    if (auto* label = GetComponent<engine::ui::Text>()) {
      const std::string name = teams.GetTeamName(team);
      label->SetText(toUpper ? engine::ui::ToUpperText(name) : name);
    }
  }
}

}  // namespace rask
