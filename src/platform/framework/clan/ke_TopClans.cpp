/*
 * Fetches the clan ranking and lists it, on enabling or on request. Refresh restarts the one fetch
 * task, which replaces the clans and rows only once the server has answered successfully.
 */
#include "platform/framework/clan/ke_TopClans.h"

#include "platform/engine/Engine.h"
#include "platform/framework/clan/ClanServer.h"

namespace rask {

void ke_TopClans::OnEnable() { Refresh(); }

void ke_TopClans::Refresh() { StartTask("FetchTopClans", FetchTopClans(), engine::TaskStart::Restart); }

engine::Task ke_TopClans::FetchTopClans() {
  auto show = [this](std::string text) {
    if (auto* message = MessageText.Get()) message->SetText(std::move(text));
  };
  ClanServer* server = ClanServer::Of(GetEngine());
  if (server == nullptr) {
    show("Clans are not available.");
    co_return;
  }
  ClanCallResult result;
  co_await server->Top(result);
  if (!result.Ok) {
    show(result.Message);
    co_return;
  }
  clans = std::move(result.Clans);
  // An empty text wipes an earlier error once there are clans to show.
  show(clans.empty() ? "No clans yet." : std::string());
  rows.Clear(GetEngine());
  // Clans() keeps the full answer while the rows stop at MaxRows: 10 clans with a limit of 8 make
  // 8 rows.
  for (std::size_t i = 0; i < clans.size() && i < MaxRows; ++i) {
    engine::GameObject* row = rows.Add(GetEngine(), RowTemplate, List.Get(), "Clan", RowSpacing);
    if (row == nullptr) break;
    for (ITopClanRow* part : row->GetComponents<ITopClanRow>()) {
      part->Set(clans[i].Name, std::to_string(clans[i].Members), std::to_string(clans[i].Score));
    }
  }
}

}  // namespace rask
