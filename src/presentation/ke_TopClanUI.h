#pragma once
// A row of the top-clans ranking: the clan's name, "<b>N</b> / 20 MEMBERS"
// and its score. Pressing the row searches for the clan by the name it
// shows and opens the results.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/ke_TopClans.h"

namespace rask {

class ke_TopClanUI : public engine::Component, public ITopClanRow {
 public:
  engine::Ref<engine::ui::Text> NameText;
  engine::Ref<engine::ui::Text> MembersText;
  engine::Ref<engine::ui::Text> ScoreText;

  void Set(const std::string& Name, const std::string& Members, const std::string& Score) override;
  void OnClick();
};

}  // namespace rask
