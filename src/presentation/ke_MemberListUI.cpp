/*
 * Fills one row of the clan member list and offers the actions the local user's rank allows. Set
 * stores the member and the window, then compares the two roles to choose the buttons. Kick,
 * Ascend and Desend use what Set stored, so it has to run first; each asks for confirmation before
 * the clan window acts.
 */
#include "presentation/ke_MemberListUI.h"

#include "backend/ke_ClanRecord.h"
#include "datastore/ke_DataBase.h"
#include "platform/framework/clan/ke_ClanManager.h"

namespace rask {

namespace {

void ShowObject(engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* live = object.Get()) live->SetActive(shown);
}

// Asks the clan manager and, on confirmation, runs the action on the row's
// window with the member the row showed when it was asked.
template <class Act>
void ConfirmThen(ke_MemberListUI& row, std::string question, Act act) {
  // Without a clan manager nobody can confirm, so the action is dropped. The callback holds copies
  // of the window reference and the member, not the row, which may show someone else or be gone by
  // the time of the answer.
  ke_ClanManager* manager = ke_ClanManager::Instance();
  if (manager == nullptr) return;
  manager->Confirm(std::move(question), [window = row.MyClan, member = row.MemberInfo, act]() mutable {
    if (ke_MyClan* mc = window.Get()) act(*mc, member);
  });
}

}  // namespace

// Each failed lookup falls back to the member role, for which Set shows no buttons.
std::int32_t ke_MemberListUI::LocalRole() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || store->LocalUser == nullptr || !store->LocalUser->Clan ||
      !store->LocalUser->Clan->HasClan()) {
    return ClanRoleMember;
  }
  const ke_ClanRecord* record = ke_ClanRecord::Local();
  // A record of a different clan must not lend its role to this one.
  if (record == nullptr || record->ClanID != store->LocalUser->Clan->ClanID) return ClanRoleMember;
  return static_cast<std::int32_t>(record->Role);
}

void ke_MemberListUI::Set(const ke_ClanMember& info, ke_MyClan& mc) {
  MemberInfo = info;
  MyClan = engine::Ref<ke_MyClan>(mc);
  if (auto* text = NameText.Get()) text->SetText(info.GetNameWithRole());
  const std::int32_t mine = LocalRole();
  const std::int32_t theirs = info.Role;
  if (mine == ClanRoleMember) return;
  if (theirs >= mine) return;
  ShowObject(KickButton, true);
  // Somebody already at the member role cannot be demoted further, so the button is hidden.
  ShowObject(DesendButton, theirs > ClanRoleMember);
  // Promotion needs a gap of two: with mine 3, a role of 1 shows the button and a role of 2 does
  // not.
  if (mine - theirs >= 2) ShowObject(AscendButton, true);
}

void ke_MemberListUI::Kick() {
  ConfirmThen(*this, "Kick " + MemberInfo.Name + " from the clan?",
              [](ke_MyClan& mc, const ke_ClanMember& member) { mc.Kick(member, false); });
}

// The flag given to ChangeRole sets the direction: true here, false in Desend.
void ke_MemberListUI::Ascend() {
  ConfirmThen(*this, "Promote " + MemberInfo.Name + "?",
              [](ke_MyClan& mc, const ke_ClanMember& member) { mc.ChangeRole(member, true); });
}

void ke_MemberListUI::Desend() {
  ConfirmThen(*this, "Demote " + MemberInfo.Name + "?",
              [](ke_MyClan& mc, const ke_ClanMember& member) { mc.ChangeRole(member, false); });
}

}  // namespace rask
