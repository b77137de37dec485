#pragma once
// The framework's own-clan window: the signed-in player's clan with a row
// per member. Enabling it (and every change it makes) refreshes the list
// from the server: the old rows go, and a row is made from MemberRowTemplate
// under MemberList for every member, whose IClanMemberRow components are
// Set with the member and this window. Kicking (or leaving, with the
// leaving-self flag) and changing a role send one request each; the message
// label says what the server answered. One request at a time: an operation
// asked for while one is in flight is dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/ClanServer.h"
#include "platform/framework/clan/RowList.h"
#include "platform/framework/clan/ke_ClanMember.h"

namespace rask {

class ke_MyClan;

// What a member row offers the window that fills it.
class IClanMemberRow {
 public:
  virtual ~IClanMemberRow() = default;
  virtual void Set(const ke_ClanMember& info, ke_MyClan& mc) = 0;
};

class ke_MyClan : public engine::Component {
 public:
  // The title while the player is in no clan.
  static constexpr const char* NoClanText = "You are in no clan.";

  // ---- set by the scene ----
  engine::Ref<engine::ui::Text> TitleText;
  engine::Ref<engine::ui::Text> MessageText;
  engine::Ref<engine::GameObject> MemberList;
  engine::Prefab MemberRowTemplate;
  // Rows are this far apart, the first at the list's top.
  float RowSpacing = 70.0F;

  // ---- state ----
  bool isRequesting = false;

  const std::vector<ke_ClanMember>& Members() const { return members; }
  const std::vector<engine::GameObject*>& Rows() const { return rows.Rows(); }

  void Refresh();
  // Removes the member from the clan; with leavingSelf, the signed-in player
  // leaves it instead (member is not read).
  void Kick(const ke_ClanMember& member, bool leavingSelf);
  void ChangeRole(const ke_ClanMember& member, bool promote);
  // The window's leave button: asks the clan manager first.
  void LeaveClan();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Operation { Kick, Leave, Promote, Demote };
  engine::Task RefreshMembers();
  engine::Task RunOperation(Operation operation, ke_ClanMember member);
  void ShowRows();
  void ClearRows();
  void ShowNoClan();
  void ShowMessage(std::string text);

  std::vector<ke_ClanMember> members;
  RowList rows;
};

}  // namespace rask
