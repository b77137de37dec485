/*
 * Adds a row per player and hands the nick to the row's ke_WaitingPlayerUI, if it has one. Rows go
 * only all together, through Clear.
 */
#include "platform/framework/clan/ke_WaitingRoom.h"

#include "platform/engine/Engine.h"

namespace rask {

void ke_WaitingPlayerUI::Set(std::string nick, bool local) {
  nickName = std::move(nick);
  isLocal = local;
  // The suffix is only for display; NickName() still returns the plain nick.
  if (auto* name = NameText.Get()) name->SetText(local ? nickName + " (you)" : nickName);
}

engine::GameObject* ke_WaitingRoom::AddPlayer(std::string nickName, bool isLocal) {
  engine::GameObject* row = rows.Add(GetEngine(), RowTemplate, PlayerList.Get(), "Player", RowSpacing);
  if (row == nullptr) return nullptr;
  if (auto* player = row->GetComponent<ke_WaitingPlayerUI>()) player->Set(std::move(nickName), isLocal);
  return row;
}

void ke_WaitingRoom::Clear() { rows.Clear(GetEngine()); }

}  // namespace rask
