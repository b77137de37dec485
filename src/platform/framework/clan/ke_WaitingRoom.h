#pragma once
// The framework's waiting room: the players of the room the player is about
// to play in, a row each (RowTemplate under PlayerList), whose
// ke_WaitingPlayerUI knows the row's player. The multiplayer service fills
// it as players come and go.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/RowList.h"

namespace rask {

// A waiting-room row's player: the nick name it shows and whether it is the
// local player.
class ke_WaitingPlayerUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> NameText;

  const std::string& NickName() const { return nickName; }
  bool IsLocal() const { return isLocal; }
  void Set(std::string nick, bool local);

 private:
  std::string nickName;
  bool isLocal = false;
};

class ke_WaitingRoom : public engine::Component {
 public:
  // ---- set by the scene ----
  engine::Ref<engine::GameObject> PlayerList;
  engine::Prefab RowTemplate;
  float RowSpacing = 70.0F;

  // A row for a player who came in; none for an empty template.
  engine::GameObject* AddPlayer(std::string nickName, bool isLocal);
  void Clear();
  const std::vector<engine::GameObject*>& Rows() const { return rows.Rows(); }

 private:
  RowList rows;
};

}  // namespace rask
