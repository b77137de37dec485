/*
 * Shows the player's clan and sends the changes made to it. Kick and ChangeRole both go through
 * RunOperation, which waits for the server, reports the answer and then calls Refresh; LeaveClan
 * reaches Kick once the player confirms. RefreshMembers fetches the members and rebuilds the rows,
 * each of which gets a reference to this window. Refreshing and operations are separate tasks, and
 * isRequesting covers only the operations.
 */
#include "platform/framework/clan/ke_MyClan.h"

#include "platform/engine/Engine.h"
#include "platform/framework/clan/ke_ClanManager.h"

namespace rask {

namespace {
constexpr const char* NoService = "Clans are not available.";
}  // namespace

void ke_MyClan::OnEnable() { Refresh(); }

void ke_MyClan::OnDisable() {
  // Deactivation stops the tasks; the window must not stay busy.
  isRequesting = false;
}

// Restarting drops a refresh still in flight, so that two answers do not compete to fill the rows.
void ke_MyClan::Refresh() { StartTask("RefreshMembers", RefreshMembers(), engine::TaskStart::Restart); }

void ke_MyClan::Kick(const ke_ClanMember& member, bool leavingSelf) {
  if (isRequesting) return;
  StartTask("ClanOperation", RunOperation(leavingSelf ? Operation::Leave : Operation::Kick, member));
}

void ke_MyClan::ChangeRole(const ke_ClanMember& member, bool promote) {
  if (isRequesting) return;
  StartTask("ClanOperation", RunOperation(promote ? Operation::Promote : Operation::Demote, member));
}

void ke_MyClan::LeaveClan() {
  ke_ClanManager* manager = ke_ClanManager::Instance();
  if (manager == nullptr) return;
  // The answer may come after this window is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  manager->Confirm("Leave your clan?", [self = engine::Ref<ke_MyClan>(*this)] {
    if (ke_MyClan* window = self.Get()) window->Kick({}, true);
  });
}

engine::Task ke_MyClan::RefreshMembers() {
  ClanServer* server = ClanServer::Of(GetEngine());
  if (server == nullptr) {
    ShowMessage(NoService);
    co_return;
  }
  const std::int32_t clanId = server->OwnClanID();
  if (clanId < 0) {
    ShowNoClan();
    co_return;
  }
  ClanCallResult result;
  co_await server->Members(clanId, result);
  if (!result.Ok) {
    ShowMessage(result.Message);
    co_return;
  }
  // The server may have taken the player out meanwhile (a kick).
  if (server->OwnClanID() < 0) {
    ShowNoClan();
    co_return;
  }
  // The old members and rows stay on show until this point, so a failed request does not empty the
  // list.
  members = std::move(result.Members);
  if (auto* title = TitleText.Get()) title->SetText(std::to_string(members.size()) + " members");
  ShowRows();
}

// The member is a copy: the final Refresh and any refresh during the wait replace the members
// vector, and the messages below still need the name.
engine::Task ke_MyClan::RunOperation(Operation operation, ke_ClanMember member) {
  ClanServer* server = ClanServer::Of(GetEngine());
  if (server == nullptr) {
    ShowMessage(NoService);
    co_return;
  }
  // Set only after the server check, so the early return above cannot leave the window busy.
  isRequesting = true;
  ClanCallResult result;
  switch (operation) {
    case Operation::Kick:
      co_await server->Kick(member.ID, result);
      break;
    case Operation::Leave:
      co_await server->Leave(result);
      break;
    case Operation::Promote:
    case Operation::Demote:
      co_await server->ChangeRole(member.ID, operation == Operation::Promote, result);
      break;
  }
  isRequesting = false;
  if (result.Ok) {
    switch (operation) {
      case Operation::Kick:
        ShowMessage(member.Name + " was removed from the clan.");
        break;
      case Operation::Leave:
        ShowMessage("You left the clan.");
        break;
      case Operation::Promote:
        ShowMessage(member.Name + " was promoted.");
        break;
      case Operation::Demote:
        ShowMessage(member.Name + " was demoted.");
        break;
    }
  } else {
    // This text outlasts the Refresh below if that succeeds, since RefreshMembers writes to the
    // message label only on failure.
    ShowMessage(result.Message);
  }
  // Whatever the answer, the list shows the server's state again.
  Refresh();
}

void ke_MyClan::ClearRows() { rows.Clear(GetEngine()); }

void ke_MyClan::ShowNoClan() {
  members.clear();
  ClearRows();
  if (auto* title = TitleText.Get()) title->SetText(NoClanText);
}

void ke_MyClan::ShowRows() {
  ClearRows();
  for (const ke_ClanMember& member : members) {
    engine::GameObject* row =
        rows.Add(GetEngine(), MemberRowTemplate, MemberList.Get(), "Member", RowSpacing);
    if (row == nullptr) break;
    // A row may carry several components that implement the interface, and each one found is
    // filled.
    for (IClanMemberRow* part : row->GetComponents<IClanMemberRow>()) part->Set(member, *this);
  }
}

void ke_MyClan::ShowMessage(std::string text) {
  if (auto* message = MessageText.Get()) message->SetText(std::move(text));
}

}  // namespace rask
