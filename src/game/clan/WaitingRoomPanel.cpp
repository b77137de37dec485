/*
 * Sets up the lobby's waiting room and opens it on demand. BuildWaitingRoom puts ke_WaitingRoom on
 * a root object and hands it the list object and a row prefab, with the visible window as a child.
 * OpenWaitingRoom gets back to those pieces through the component and the child names, so renaming
 * "Window" or "Friends" in one function breaks the other. Each opening empties the rows, writes
 * the friend count and adds the local player first.
 */
#include "game/clan/WaitingRoomPanel.h"

#include <string>

#include "datastore/ke_DataBase.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/clan/ke_FriendList.h"
#include "platform/framework/clan/ke_WaitingRoom.h"
#include "presentation/ke_WaitingPlayerUIPro.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Vector2 WindowSize{1000.0F, 700.0F};
constexpr Vector2 RowSize{900.0F, 56.0F};

}  // namespace

GameObject& BuildWaitingRoom(Engine& engine, GameObject& canvas) {
  GameObject& root = scene::Group(engine, "WaitingRoom", canvas, WindowSize, {0.0F, -40.0F});
  auto& room = root.AddComponent<ke_WaitingRoom>();
  // Only this child is shown and hidden; the root with ke_WaitingRoom on it stays as it is, so the
  // component can still be found while the window is closed.
  GameObject& window = scene::Group(engine, "Window", root, WindowSize, {}, false);
  scene::Cover(engine, "Background", window, WindowSize, true);
  scene::Label(engine, "Title", window, {0.0F, 300.0F}, "Waiting room");
  scene::Label(engine, "Friends", window, {0.0F, -200.0F}, {}, {900.0F, 48.0F});
  GameObject& list = scene::Group(engine, "List", window, RowSize, {0.0F, 220.0F});
  room.PlayerList = &list;
  room.RowSpacing = 60.0F;
  // The prefab runs later, whenever a row is needed, so it captures a Ref to the list instead of a
  // plain reference. The Ref is dereferenced unchecked: the list must still exist when a row is
  // made.
  room.RowTemplate = engine::Prefab("PlayerRow", [list = Ref<GameObject>(list)](Engine& e) -> GameObject& {
    GameObject& row = engine::ui::CreateUIObject(e, "PlayerRow", *list.Get(), RowSize);
    auto& player = row.AddComponent<ke_WaitingPlayerUI>();
    player.NameText = &scene::Label(e, "Name", row, {-200.0F, 0.0F}, {}, {500.0F, 48.0F});
    auto& friendButton = row.AddComponent<ke_WaitingPlayerUIPro>();
    friendButton.AddFriendButton =
        &scene::Button(e, "AddFriendButton", row, {300.0F, 0.0F}, "Add friend",
                       scene::Call(friendButton, &ke_WaitingPlayerUIPro::AddFriend), {220.0F, 50.0F})
             .GetGameObject();
    return row;
  });
  scene::Button(engine, "CloseButton", window, {0.0F, -280.0F}, "Close",
                [ref = Ref<GameObject>(window)] {
                  // A click that arrives after the window is gone finds no object and does
                  // nothing.
                  if (GameObject* live = ref.Get()) live->SetActive(false);
                },
                {240.0F, 64.0F});
  return root;
}

void OpenWaitingRoom(GameObject& room) {
  auto* waiting = room.GetComponent<ke_WaitingRoom>();
  GameObject* window = room.FindChild("Window");
  if (waiting == nullptr || window == nullptr) return;
  window->SetActive(true);
  // Rows of an earlier opening go first, so that the player's own row leads the list again.
  waiting->Clear();
  const ke_FriendList& friends = ke_FriendList::Of(waiting->GetEngine());
  if (auto* label = room.FindChild("Window/Friends")) {
    if (auto* text = label->GetComponent<engine::ui::Text>()) {
      text->SetText("Friends: " + std::to_string(friends.Friends().size()) + " / " +
                    std::to_string(ke_FriendList::Slots));
    }
  }
  ke_DataBase* store = ke_DataBase::Instance();
  // Without a store or a user record the row still appears, under the name "Guest".
  const std::string nick =
      store != nullptr && store->LocalUser != nullptr ? store->LocalUser->NickName : std::string("Guest");
  waiting->AddPlayer(nick, true);
}

}  // namespace rask
