#pragma once
// A member row of the own-clan window: the member's name with role, and the
// kick, promote and demote buttons that the signed-in player's role allows
// on this member. Each button asks the clan manager to confirm, then calls
// the own-clan window. The row template starts with all three buttons
// hidden; Set shows the ones allowed.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/ke_ClanMember.h"
#include "platform/framework/clan/ke_MyClan.h"

namespace rask {

class ke_MemberListUI : public engine::Component, public IClanMemberRow {
 public:
  engine::Ref<engine::ui::Text> NameText;
  engine::Ref<engine::GameObject> KickButton;
  engine::Ref<engine::GameObject> AscendButton;
  engine::Ref<engine::GameObject> DesendButton;
  ke_ClanMember MemberInfo;
  engine::Ref<ke_MyClan> MyClan;

  void Set(const ke_ClanMember& info, ke_MyClan& mc) override;
  void Kick();
  void Ascend();
  void Desend();

  // The signed-in player's role in their clan; Member when in none.
  static std::int32_t LocalRole();
};

}  // namespace rask
