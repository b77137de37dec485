#pragma once
// The friend button of a waiting-room row: hidden when the row is enabled,
// and shown at start only while the friend list has a free slot, the row's
// player is someone else, and not a friend yet. Pressing it adds the row
// player's nick name to the friend list.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/framework/clan/ke_WaitingRoom.h"

namespace rask {

class ke_WaitingPlayerUIPro : public engine::Component {
 public:
  engine::Ref<engine::GameObject> AddFriendButton;
  engine::Ref<ke_WaitingPlayerUI> WaitingUI;

  void AddFriend();

 protected:
  void OnEnable() override;
  void Start() override;
};

}  // namespace rask
