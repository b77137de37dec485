/*
 * Runs clan searches and joins as coroutine tasks that wait for the clan server and then update
 * the window. A successful search replaces the stored results and rebuilds the rows, and each row
 * gets a reference to this component so that its own Join can call back here. A successful join
 * hides the buttons on the present rows and refreshes the own-clan window. The isRequesting flag
 * guards joins only; searches restart their task instead.
 */
#include "platform/framework/clan/ke_ClanSearch.h"

#include "platform/engine/Engine.h"
#include "platform/framework/clan/ClanServer.h"
#include "platform/framework/clan/ke_ClanSearchResult.h"
#include "platform/framework/clan/ke_MyClan.h"

namespace rask {

ke_ClanSearch* ke_ClanSearch::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  return engine != nullptr ? engine->FindObjectOfType<ke_ClanSearch>(true) : nullptr;
}

// A join stopped while waiting for the server never reaches its own reset, and Join would then
// refuse each later request.
void ke_ClanSearch::OnDisable() { isRequesting = false; }

void ke_ClanSearch::Search(std::string clanName, bool showResults) {
  if (auto* input = SearchInput.Get()) input->SetText(clanName);
  if (showResults) {
    if (auto* window = ResultsWindow.Get()) window->SetActive(true);
  }
  StartTask("SearchClans", SearchClans(std::move(clanName), showResults), engine::TaskStart::Restart);
}

void ke_ClanSearch::SearchFromInput() { Search(SearchInput ? SearchInput->GetText() : std::string(), true); }

void ke_ClanSearch::CloseResults() {
  if (auto* window = ResultsWindow.Get()) window->SetActive(false);
}

void ke_ClanSearch::Join(const ke_ClanSummary& clan) {
  if (isRequesting) return;
  StartTask("JoinClan", JoinClan(clan));
}

engine::Task ke_ClanSearch::SearchClans(std::string clanName, bool showResults) {
  ClanServer* server = ClanServer::Of(GetEngine());
  if (server == nullptr) {
    ShowMessage("Clans are not available.");
    co_return;
  }
  if (clanName.empty()) {
    ShowMessage("Enter a part of a clan's name.");
    co_return;
  }
  ShowMessage("Searching...");
  ClanCallResult result;
  co_await server->Search(clanName, result);
  if (!result.Ok) {
    ShowMessage(result.Message);
    co_return;
  }
  // Reached only after a successful answer, so a failed search leaves the earlier results and rows
  // in place.
  results = std::move(result.Clans);
  ShowMessage(results.empty() ? "No clan found." : std::to_string(results.size()) + " found");
  rows.Clear(GetEngine());
  if (!showResults) co_return;
  // A negative own clan number means the player is in no clan.
  const bool canJoin = server->OwnClanID() < 0;
  // The results keep what the server sent and only the rows are capped: with 12 clans and MaxRows
  // 8, the message says "12 found" above 8 rows.
  for (std::size_t i = 0; i < results.size() && i < MaxRows; ++i) {
    engine::GameObject* row =
        rows.Add(GetEngine(), ResultRowTemplate, ResultList.Get(), "Result", RowSpacing);
    if (row == nullptr) break;
    if (auto* part = row->GetComponent<ke_ClanSearchResult>()) part->Set(results[i], *this, canJoin);
  }
}

// Takes the clan by value because the task outlives the call, and a new search may clear the row
// that passed it.
engine::Task ke_ClanSearch::JoinClan(ke_ClanSummary clan) {
  ClanServer* server = ClanServer::Of(GetEngine());
  if (server == nullptr) {
    ShowMessage("Clans are not available.");
    co_return;
  }
  isRequesting = true;
  ShowMessage("Joining " + clan.Name + "...");
  ClanCallResult result;
  co_await server->Join(clan.ID, result);
  isRequesting = false;
  if (!result.Ok) {
    ShowMessage(result.Message);
    co_return;
  }
  ShowMessage("You joined " + clan.Name + ".");
  // The rows were built while the player had no clan, so their buttons are hidden here without
  // another search.
  for (engine::GameObject* row : rows.Rows()) {
    if (auto* part = row->GetComponent<ke_ClanSearchResult>()) {
      if (auto* join = part->JoinButton.Get()) join->SetActive(false);
    }
  }
  if (auto* own = GetEngine().FindObjectOfType<ke_MyClan>()) own->Refresh();
}

void ke_ClanSearch::ShowMessage(std::string text) {
  if (auto* message = MessageText.Get()) message->SetText(std::move(text));
}

}  // namespace rask
