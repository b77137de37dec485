#pragma once
// A row of the clan search's results: the clan's name, its member count and
// a join button, shown only for a player in no clan.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/ke_ClanMember.h"
#include "platform/framework/clan/ke_ClanSearch.h"

namespace rask {

class ke_ClanSearchResult : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> NameText;
  engine::Ref<engine::ui::Text> MembersText;
  engine::Ref<engine::GameObject> JoinButton;

  const ke_ClanSummary& Clan() const { return clan; }
  void Set(const ke_ClanSummary& info, ke_ClanSearch& search, bool canJoin);
  void Join();

 private:
  ke_ClanSummary clan;
  engine::Ref<ke_ClanSearch> owner;
};

}  // namespace rask
