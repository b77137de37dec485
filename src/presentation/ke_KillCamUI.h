#pragma once
// The kill camera panel: who killed the local player, the killer's health,
// the gun's name and icon, and the spectating line. Show fills it when the
// kill camera starts; the panel keeps nothing between calls.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_KillCamUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> KillerNameText;
  engine::Ref<engine::ui::Text> KillerHealthText;
  engine::Ref<engine::ui::Text> GunNameText;
  engine::Ref<engine::ui::Image> GunImage;
  engine::Ref<engine::ui::Text> KillCamSpectatingText;

  // killer as the kill feed names it (a dead bot carries "(die)"); gunID
  // names the weapon in the game data's list. An unknown gun shows no icon
  // and no name; a killer who left the match shows no health.
  void Show(std::string_view killer, std::int32_t gunID);
};

}  // namespace rask
