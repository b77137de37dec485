/*
 * Finds the waiting-room row on its own object when enabled and hides the friend button, then lets
 * start decide whether to offer it. A press adds the row player's nick name and hides the button
 * only if the list accepts it.
 */
#include "presentation/ke_WaitingPlayerUIPro.h"

#include "platform/engine/Engine.h"
#include "platform/framework/clan/ke_FriendList.h"

namespace rask {

void ke_WaitingPlayerUIPro::OnEnable() {
  // A row assigned by the scene stays in place when the object carries none.
  if (auto* row = GetComponent<ke_WaitingPlayerUI>()) WaitingUI = engine::Ref<ke_WaitingPlayerUI>(*row);
  if (auto* button = AddFriendButton.Get()) button->SetActive(false);
}

void ke_WaitingPlayerUIPro::Start() {
  const ke_WaitingPlayerUI* row = WaitingUI.Get();
  if (row == nullptr) return;
  const ke_FriendList& friends = ke_FriendList::Of(GetEngine());
  const bool offer = friends.HasFreeSlot() && !row->IsLocal() && !friends.IsFriend(row->NickName());
  if (auto* button = AddFriendButton.Get()) button->SetActive(offer);
}

void ke_WaitingPlayerUIPro::AddFriend() {
  const ke_WaitingPlayerUI* row = WaitingUI.Get();
  if (row == nullptr) return;
  // Once added, the button goes: a second press would have nothing to add.
  if (ke_FriendList::Of(GetEngine()).AddFriend(row->NickName())) {
    if (auto* button = AddFriendButton.Get()) button->SetActive(false);
  }
}

}  // namespace rask
