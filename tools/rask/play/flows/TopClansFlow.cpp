// "top-clans": the clan menu's top clans list the best clans with their
// member counts; pressing the first row searches for that clan and shows it
// among the results. A run in which nobody could pay for a clan has none to
// list and passes the flow by.

#include <memory>
#include <string>

#include "game/clan/ClanScene.h"
#include "platform/engine/Engine.h"
#include "platform/framework/clan/ke_ClanSearch.h"
#include "platform/framework/clan/ke_TopClans.h"
#include "presentation/ke_TopClanUI.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/ClanSocialSteps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

using Paths = ClanScenePaths;

// Looks the window up afresh on each call instead of keeping a pointer between steps. Null means
// that the window is not active or lacks the component, so callers test for it.
ke_TopClans* TopClans(PlayerSession& player) {
  engine::GameObject* window = FindActive(player.Engine(), Paths::TopClans);
  return window != nullptr ? window->GetComponent<ke_TopClans>() : nullptr;
}

}  // namespace

Flow TopClansFlow() {
  Flow flow("top-clans");
  clan::EnterClanMenu(flow);
  flow.Then(Press(Paths::TopClansButton));
  // The steps run after this function has returned, so what one step learns for a later one lives
  // in shared pointers that the lambdas copy. Plain locals captured by reference would dangle.
  auto listed = std::make_shared<bool>(false);
  auto firstName = std::make_shared<std::string>();
  flow.Then(WaitUntil(
      "the top clans listed",
      [listed](PlayerSession& player) {
        ke_TopClans* top = TopClans(player);
        if (top == nullptr) return false;
        if (!top->Rows().empty()) {
          *listed = true;
          return true;
        }
        // An empty ranking also ends the wait, but listed stays false, so the OnlyIf steps below
        // are skipped. With neither rows nor this message the wait goes on, up to the server wait.
        if (TextAt(player.Engine(), std::string(Paths::TopClans) + "/Message") == "No clans yet.") {
          player.Note("flow", "top-clans passed by: no clan in the ranking");
          return true;
        }
        return false;
      },
      login::ServerWait));
  flow.Then(OnlyIf(listed, Do("check each row's member count", [firstName](PlayerSession& player) {
                     ke_TopClans* top = TopClans(player);
                     if (top == nullptr) return StepResult::Fail("the top clans closed");
                     // Row i is compared with clan i, so both lists must be in the same order. The
                     // loop stops at the end of the shorter one.
                     for (std::size_t i = 0; i < top->Rows().size() && i < top->Clans().size(); ++i) {
                       const auto* row = top->Rows()[i]->GetComponent<ke_TopClanUI>();
                       if (row == nullptr) continue;
                       const std::string members = row->MembersText->GetText();
                       player.Note("saw", row->NameText->GetText() + ": " + members + ", score " +
                                              row->ScoreText->GetText());
                       // The text is compared with its markup: a clan of 7 members must read
                       // "<b>7</b> / 20 MEMBERS".
                       const std::string expected =
                           "<b>" + std::to_string(top->Clans()[i].Members) + "</b> / 20 MEMBERS";
                       if (members != expected)
                         return StepResult::Fail("row " + std::to_string(i) + " shows " + members);
                     }
                     *firstName = top->Rows()[0]->GetComponent<ke_TopClanUI>()->NameText->GetText();
                     return StepResult::Done();
                   })));
  // Clan0 is the first row, the one whose name the step above stored in firstName.
  flow.Then(OnlyIf(listed, Press(std::string(Paths::TopClanList) + "/Clan0")));
  flow.Then(OnlyIf(listed, WaitUntil(
                               "the search shows the pressed clan",
                               [firstName](PlayerSession& player) {
                                 ke_ClanSearch* search = ke_ClanSearch::Instance();
                                 if (search == nullptr ||
                                     FindActive(player.Engine(), Paths::SearchResults) == nullptr)
                                   return false;
                                 // Results count only once the search field holds the pressed
                                 // name. The clan must then be among them by exact name, at
                                 // whatever position.
                                 if (search->SearchInput->GetText() != *firstName) return false;
                                 for (const auto& clan : search->Results()) {
                                   if (clan.Name == *firstName) {
                                     player.Note("saw", "search for " + *firstName + ": " +
                                                            TextAt(player.Engine(), Paths::SearchMessage));
                                     return true;
                                   }
                                 }
                                 return false;
                               },
                               login::ServerWait)));
  flow.Then(OnlyIf(listed, Press(Paths::CloseSearch)));
  // Not conditional: the window was opened above even when it lists no clan, and it is closed
  // before the way back to the lobby.
  flow.Then(Press(Paths::CloseTopClans));
  clan::BackToLobby(flow);
  return flow;
}

}  // namespace rask::play
