// "clan-members": a group of players meets in one clan. Its leader waits in
// the own-clan window until the others have joined, checks the buttons each
// row shows, promotes the first joiner and kicks the second after
// confirming; the joiners leave the clans they made and join the leader's
// through the clan search. A leader in no clan (short of the price) posts
// none, and the group passes the flow by.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ke_ClanRecord.h"
#include "game/clan/ClanScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/framework/clan/ke_ClanSearch.h"
#include "platform/framework/clan/ke_ClanSearchResult.h"
#include "platform/framework/clan/ke_MyClan.h"
#include "presentation/ke_MemberListUI.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/ClanSocialSteps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

using Paths = ClanScenePaths;

// Polls between refreshes of a list the player waits on.
constexpr int PollsPerRefresh = 30;

// Null while the window is not found active. Callers look the window up on every poll instead of
// keeping the pointer from one frame to the next.
ke_MyClan* OwnClanWindow(PlayerSession& player) {
  engine::GameObject* window = FindActive(player.Engine(), Paths::MyClan);
  return window != nullptr ? window->GetComponent<ke_MyClan>() : nullptr;
}

// Matches the nick exactly among the active rows, and the first match wins. Null means either no
// such row or no open window, so a caller that waits for a row to vanish must check the window
// itself.
ke_MemberListUI* RowOf(PlayerSession& player, const std::string& nick) {
  ke_MyClan* window = OwnClanWindow(player);
  if (window == nullptr) return nullptr;
  for (engine::GameObject* row : window->Rows()) {
    auto* ui = row->ActiveInHierarchy() ? row->GetComponent<ke_MemberListUI>() : nullptr;
    if (ui != nullptr && ui->MemberInfo.Name == nick) return ui;
  }
  return nullptr;
}

// Reads the button's own active flag, not that of its parents; a reference that no longer yields
// an object counts as not shown.
bool Shown(const engine::Ref<engine::GameObject>& button) {
  const engine::GameObject* live = button.Get();
  return live != nullptr && live->ActiveSelf();
}

// "Kick, Promote" as the row shows them; "no button" for none.
std::string ButtonsOf(const ke_MemberListUI& row) {
  std::string text;
  const auto add = [&text](bool shown, const char* name) {
    if (!shown) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  // The order and the spelling are part of the check: the result is compared as text with
  // LeaderSees, so a change here needs the same change there.
  add(Shown(row.KickButton), "Kick");
  add(Shown(row.AscendButton), "Promote");
  add(Shown(row.DesendButton), "Demote");
  return text.empty() ? "no button" : text;
}

// What a Leader's window must show on a row of this role.
std::string LeaderSees(std::int32_t role) {
  // Roles outside the three named ones expect no button at all.
  switch (role) {
    case ClanRoleMember:
      return "Kick, Promote";
    case ClanRoleOfficer:
      return "Kick, Promote, Demote";
    case ClanRoleCommander:
      return "Kick, Demote";
    default:
      return "no button";
  }
}

// Presses the refresh button now and then until `ready` holds.
StepPtr RefreshUntil(std::string description, std::function<bool(PlayerSession&)> ready) {
  // Shared so that copies of the callable count in the same integer. The condition is tested
  // before counting: polls 1 to 29 only look, the 30th also clicks refresh and still returns
  // false, so its effect is judged on a later poll.
  auto polls = std::make_shared<int>(0);
  return WaitUntil(
      std::move(description),
      [polls, ready](PlayerSession& player) {
        if (ready(player)) return true;
        if (++*polls % PollsPerRefresh == 0) {
          if (engine::GameObject* refresh = FindActive(player.Engine(), Paths::RefreshMembers)) {
            engine::ui::Click(*refresh, player.Config().FrameSeconds);
          }
        }
        return false;
      },
      clan::MeetingWait);
}

// Takes a function for the nick because the flow is built before its first step fills in the
// joiners. The step tries again on later polls until the row exists, its button is shown and the
// click reports success; the action is noted on each such try.
StepPtr PressRowButton(std::function<std::string()> nickOf, const char* which) {
  return WaitUntil(
      "press " + std::string(which) + " on a joiner's row", [nickOf, which](PlayerSession& player) {
        ke_MemberListUI* row = RowOf(player, nickOf());
        if (row == nullptr) return false;
        // Any name other than "Kick" or "Promote" selects DesendButton.
        engine::Ref<engine::GameObject>& button = std::string(which) == "Kick"      ? row->KickButton
                                                  : std::string(which) == "Promote" ? row->AscendButton
                                                                                    : row->DesendButton;
        if (!Shown(button)) return false;
        player.Note("action", "press " + std::string(which) + " on " + row->NameText->GetText());
        return engine::ui::Click(*button.Get(), player.Config().FrameSeconds);
      });
}

// The player's part in the meeting, decided when the flow begins: only then
// has every player of the run taken a place on the board.
struct Meeting {
  // The leader's place on the board; joiners use it to look up the clan name posted there.
  std::size_t Leader = 0;
  std::vector<std::string> Joiners;  // nick names, for a leader
  // Branches of the flow.
  Branch Leads = std::make_shared<bool>(false);      // a leader with a clan
  // The branches are shared flags, all false while the flow is built and set as it runs. A leader
  // in a clan with one joiner gets Leads and Promotes but not Kicks, which needs two.
  Branch Promotes = std::make_shared<bool>(false);   // ... and someone to promote
  Branch Kicks = std::make_shared<bool>(false);      // ... and someone to kick
  Branch Joins = std::make_shared<bool>(false);      // a joiner
  Branch LeavesOwn = std::make_shared<bool>(false);  // ... in a clan of their own first
  Branch Searches = std::make_shared<bool>(false);   // ... whose leader has a clan
};

// Runs while the flow is built, when the joiner list is still empty. The step callbacks therefore
// capture the meeting and read it when polled; a nick copied here would be empty.
void LeaderSteps(Flow& flow, const std::shared_ptr<Meeting>& meeting) {
  const auto then = [&flow](const Branch& taken, StepPtr step) { flow.Then(OnlyIf(taken, std::move(step))); };
  const Branch& leads = meeting->Leads;
  then(leads, Press(Paths::MyClanButton));
  then(leads, RefreshUntil("the others in the member list", [meeting](PlayerSession& player) {
         ke_MyClan* window = OwnClanWindow(player);
         // The extra one is the leader's own row: with two joiners the list must hold exactly
         // three rows, and both nicks must be among them.
         if (window == nullptr || window->Rows().size() != meeting->Joiners.size() + 1) return false;
         for (const auto& nick : meeting->Joiners) {
           if (RowOf(player, nick) == nullptr) return false;
         }
         return true;
       }));
  then(leads, Do("check the buttons of every row", [](PlayerSession& player) {
         ke_MyClan* window = OwnClanWindow(player);
         // The wait before this step saw the window open, so a missing one fails the flow at once
         // instead of being polled for.
         if (window == nullptr) return StepResult::Fail("the own-clan window closed");
         for (engine::GameObject* row : window->Rows()) {
           const auto* ui = row->GetComponent<ke_MemberListUI>();
           if (ui == nullptr) continue;
           const std::string seen = ButtonsOf(*ui);
           player.Note("saw", ui->NameText->GetText() + ": " + seen);
           // The expected buttons follow from the role stored in the row, so this compares the
           // row's buttons with its own data. The first mismatch ends the step.
           if (seen != LeaderSees(ui->MemberInfo.Role)) {
             return StepResult::Fail(ui->NameText->GetText() + " shows " + seen + ", a Leader should see " +
                                     LeaderSees(ui->MemberInfo.Role));
           }
         }
         return StepResult::Done();
       }));

  // The first joiner is promoted and the second kicked, so the two actions never touch the same
  // row. The empty case keeps the index in range.
  const auto promoted = [meeting] { return meeting->Joiners.empty() ? std::string() : meeting->Joiners[0]; };
  then(meeting->Promotes, PressRowButton(promoted, "Promote"));
  // The whole question is compared, nick included, before Yes is pressed, so a prompt about
  // another member is not confirmed.
  then(meeting->Promotes, WaitUntil("the prompt asks to promote", [promoted](PlayerSession& player) {
         return TextAt(player.Engine(), Paths::ConfirmQuestion) == "Promote " + promoted() + "?";
       }));
  then(meeting->Promotes, Press(Paths::ConfirmYes));
  then(meeting->Promotes, WaitForText(Paths::MyClanMessage, " was promoted.", login::ServerWait));
  then(meeting->Promotes, WaitUntil(
                              "the promoted joiner listed as an Officer with kick, promote and demote",
                              [promoted](PlayerSession& player) {
                                ke_MemberListUI* row = RowOf(player, promoted());
                                // The message alone does not prove that the list has caught up.
                                // Until the row carries the new role, and then the matching
                                // buttons, the step keeps polling.
                                if (row == nullptr || row->MemberInfo.Role != ClanRoleOfficer) return false;
                                const std::string seen = ButtonsOf(*row);
                                player.Note("saw", row->NameText->GetText() + ": " + seen);
                                return seen == LeaderSees(ClanRoleOfficer);
                              },
                              login::ServerWait));

  const auto kicked = [meeting] { return meeting->Joiners.size() < 2 ? std::string() : meeting->Joiners[1]; };
  then(meeting->Kicks, PressRowButton(kicked, "Kick"));
  then(meeting->Kicks, WaitUntil("the prompt asks to kick", [kicked](PlayerSession& player) {
         return TextAt(player.Engine(), Paths::ConfirmQuestion) == "Kick " + kicked() + " from the clan?";
       }));
  then(meeting->Kicks, Press(Paths::ConfirmYes));
  then(meeting->Kicks, WaitForText(Paths::MyClanMessage, " was removed from the clan.", login::ServerWait));
  then(meeting->Kicks, WaitUntil(
                           "the kicked joiner gone from the member list",
                           [kicked](PlayerSession& player) {
                             ke_MyClan* window = OwnClanWindow(player);
                             // RowOf also returns null for a closed window or an empty list.
                             // Requiring an open window, no request under way and at least one row
                             // keeps a list that is still loading from passing as a successful
                             // kick.
                             return window != nullptr && !window->isRequesting && !window->Rows().empty() &&
                                    RowOf(player, kicked()) == nullptr;
                           },
                           login::ServerWait));
  // Depends on Leads alone, so the window is also closed when there was nobody to promote or kick.
  then(leads, Press(Paths::CloseMyClan));
}

// Order matters here: the player leaves their own clan, waits for the leader's post, then searches
// and joins. LeavesOwn and Searches are set by wait steps inside this sequence, so those waits
// must stay ahead of the steps that depend on them.
void JoinerSteps(Flow& flow, const std::shared_ptr<SocialBoard>& board, std::size_t place,
                 const std::shared_ptr<Meeting>& meeting) {
  const auto then = [&flow](const Branch& taken, StepPtr step) { flow.Then(OnlyIf(taken, std::move(step))); };
  const Branch& joins = meeting->Joins;
  then(joins, Press(Paths::MyClanButton));
  then(joins, WaitUntil(
                  "the own clan listed",
                  [meeting](PlayerSession& player) {
                    ke_MyClan* window = OwnClanWindow(player);
                    if (window == nullptr) return false;
                    const bool none = TextAt(player.Engine(), Paths::MyClanMembers) == ke_MyClan::NoClanText;
                    // No rows and no "no clan" text means the answer has not arrived yet. Deciding
                    // now would take a slow reply for a clan to leave.
                    if (window->Rows().empty() && !none) return false;
                    // The clan this player made: leaving it, its last member, ends it.
                    *meeting->LeavesOwn = !none;
                    return true;
                  },
                  login::ServerWait));
  then(meeting->LeavesOwn, Press(Paths::LeaveButton));
  then(meeting->LeavesOwn, WaitForText(Paths::ConfirmQuestion, "Leave your clan?"));
  then(meeting->LeavesOwn, Press(Paths::ConfirmYes));
  then(meeting->LeavesOwn, WaitForText(Paths::MyClanMembers, ke_MyClan::NoClanText, login::ServerWait));
  then(joins, Press(Paths::CloseMyClan));
  then(joins, WaitUntil(
                  "the leader's clan posted",
                  [board, meeting](PlayerSession& player) {
                    // Three cases: no value means the leader has not posted yet, so keep waiting;
                    // an empty name means the leader has no clan, so the search is skipped; any
                    // other name is the clan to join.
                    const auto posted = board->ClanOf(meeting->Leader);
                    if (!posted) return false;
                    *meeting->Searches = !posted->empty();
                    if (posted->empty())
                      player.Note("flow", "clan-members passed by: the leader is in no clan");
                    return true;
                  },
                  clan::MeetingWait));
  const Branch& searches = meeting->Searches;
  // Filled by the typing step and read by the Join step, so both use the same name.
  auto clanName = std::make_shared<std::string>();
  then(searches, Press(Paths::SearchButton));
  then(searches,
       WaitUntil("type the leader's clan into the search", [board, meeting, clanName](PlayerSession& player) {
         *clanName = board->ClanOf(meeting->Leader).value_or("");
         engine::GameObject* input = FindActive(player.Engine(), Paths::SearchText);
         auto* field = input != nullptr ? input->GetComponent<engine::ui::InputField>() : nullptr;
         if (field == nullptr) return false;
         player.Note("action", "type " + *clanName + " into " + std::string(Paths::SearchText));
         // Emptied on each try, so a repeated poll starts from a blank field.
         field->SetText({});
         return engine::ui::Type(*field, *clanName, false, player.Config().FrameSeconds);
       }));
  then(searches, Press(Paths::FindButton));
  then(searches,
       WaitUntil(
           "press Join on the leader's clan",
           [clanName](PlayerSession& player) {
             auto* search = ke_ClanSearch::Instance();
             if (search == nullptr) return false;
             for (engine::GameObject* row : search->Rows()) {
               auto* result = row->GetComponent<ke_ClanSearchResult>();
               // The search can list other clans, so only an exact name on an active row counts.
               // If that row has no active Join button yet, the step waits rather than trying
               // another row.
               if (result == nullptr || result->Clan().Name != *clanName || !row->ActiveInHierarchy())
                 continue;
               engine::GameObject* join = result->JoinButton.Get();
               if (join == nullptr || !join->ActiveSelf()) return false;
               player.Note("action", "press Join on " + *clanName);
               return engine::ui::Click(*join, player.Config().FrameSeconds);
             }
             return false;
           },
           login::ServerWait));
  then(searches, WaitForText(Paths::SearchMessage, "You joined", login::ServerWait));
  // Comes after the "You joined" message, so a failed attempt is never marked. The leader's steps
  // above go by the member list, not by this mark.
  then(searches, Do("tell the leader", [board, place](PlayerSession&) {
         board->MarkJoined(place);
         return StepResult::Done();
       }));
  then(searches, Press(Paths::CloseSearch));
}

}  // namespace

// Adds the steps of both roles to every player's flow; the first step then sets the branches that
// decide which of them apply. The callbacks share ownership of the meeting and the board, so both
// outlive this call.
Flow ClanMembersFlow(std::shared_ptr<SocialBoard> board, std::size_t place) {
  Flow flow("clan-members");
  auto meeting = std::make_shared<Meeting>();
  flow.Then(Do("find the player's group", [board, place, meeting](PlayerSession& player) {
    meeting->Leader = board->LeaderOf(place);
    if (!board->Leads(place)) {
      *meeting->Joins = true;
      return StepResult::Done();
    }
    const ke_ClanRecord& record = ke_ClanRecord::Of(player.Engine());
    const bool inClan = record.HaveClan() && !record.Name.empty();
    // Posted even when empty: the joiners wait for a post, and without one they would wait until
    // their step times out.
    board->PostClan(place, inClan ? record.Name : std::string());
    if (!inClan) {
      player.Note("flow", "clan-members passed by: the leader is in no clan");
      // Leaves all branches false, so none of the leader or joiner steps apply to this player.
      return StepResult::Done();
    }
    for (std::size_t joiner : board->JoinersOf(place)) meeting->Joiners.push_back(board->NickAt(joiner));
    *meeting->Leads = true;
    *meeting->Promotes = !meeting->Joiners.empty();
    *meeting->Kicks = meeting->Joiners.size() >= 2;
    return StepResult::Done();
  }));
  // Entering the menu and returning to the lobby are added without a branch, around the steps of
  // both roles, so a player whose group passes the flow by goes through them too.
  clan::EnterClanMenu(flow);
  LeaderSteps(flow, meeting);
  JoinerSteps(flow, board, place, meeting);
  clan::BackToLobby(flow);
  return flow;
}

}  // namespace rask::play
