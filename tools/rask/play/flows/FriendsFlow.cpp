// "friends": in the lobby's waiting room the player adds another player as a
// friend. The own row never offers it; after the add, the friend's row no
// longer does either (seen again when the room is opened anew).

#include <memory>
#include <string>

#include "game/clan/WaitingRoomPanel.h"
#include "game/lobby/LobbyScene.h"
#include "platform/engine/Engine.h"
#include "platform/framework/clan/ke_FriendList.h"
#include "platform/framework/clan/ke_WaitingRoom.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"
#include "tools/rask/play/flows/SocialBoard.h"

namespace rask::play {

namespace {

std::string InRoom(const char* relative) { return std::string(LobbyScenePaths::Canvas) + "/" + relative; }

std::string RowButton(int row) {
  return InRoom(WaitingRoomPaths::List) + "/Player" + std::to_string(row) + "/AddFriendButton";
}

// The room opens with the player's own row; the multiplayer service brings
// the other player in.
void OpenRoomWith(Flow& flow, std::shared_ptr<const std::string> other) {
  flow.Then(Press(LobbyScenePaths::RoomButton));
  flow.Then(WaitForObject(InRoom(WaitingRoomPaths::List) + "/Player0"));
  flow.Then(Do("another player comes into the room", [other](PlayerSession& player) {
    engine::GameObject* room = FindActive(player.Engine(), LobbyScenePaths::WaitingRoom);
    auto* waiting = room != nullptr ? room->GetComponent<ke_WaitingRoom>() : nullptr;
    if (waiting == nullptr || waiting->AddPlayer(*other, false) == nullptr) {
      return StepResult::Fail("no waiting room to come into");
    }
    return StepResult::Done();
  }));
  // The rows decide at their start, a frame later.
  flow.Then(WaitFrames(2));
}

StepPtr CheckRows(std::shared_ptr<const std::string> otherNick, bool offered) {
  return Do("check the friend buttons", [otherNick, offered](PlayerSession& player) {
    const std::string& other = *otherNick;
    const bool own = FindActive(player.Engine(), RowButton(0)) != nullptr;
    const bool theirs = FindActive(player.Engine(), RowButton(1)) != nullptr;
    player.Note("saw", std::string("own row: ") + (own ? "Add friend" : "no button") + "; " + other + ": " +
                           (theirs ? "Add friend" : "no button"));
    if (own) return StepResult::Fail("the player's own row offers to add a friend");
    if (theirs != offered) {
      return StepResult::Fail(other + (offered ? " is not offered as a friend" : " is offered again"));
    }
    return StepResult::Done();
  });
}

}  // namespace

Flow FriendsFlow(std::shared_ptr<const SocialBoard> board, std::size_t place) {
  Flow flow("friends");
  auto otherNick = std::make_shared<std::string>();
  // A friend from an earlier run on this device would not be offered.
  auto fresh = std::make_shared<bool>(true);
  flow.Then(Do("look at the friend list", [board, place, otherNick, fresh](PlayerSession& player) {
    // The next player of the run; a player alone meets a recruit.
    *otherNick = board->Places() > 1 ? board->NickAt((place + 1) % board->Places()) : std::string("Recruit");
    const ke_FriendList& friends = ke_FriendList::Of(player.Engine());
    *fresh = !friends.IsFriend(*otherNick) && friends.HasFreeSlot();
    if (!*fresh) player.Note("flow", "friends: " + *otherNick + " is already a friend");
    return StepResult::Done();
  }));
  OpenRoomWith(flow, otherNick);
  flow.Then(OnlyIf(fresh, CheckRows(otherNick, true)));
  flow.Then(OnlyIf(fresh, Press(RowButton(1))));
  flow.Then(WaitUntil("the friend added", [otherNick](PlayerSession& player) {
    return ke_FriendList::Of(player.Engine()).IsFriend(*otherNick);
  }));
  flow.Then(Press(InRoom(WaitingRoomPaths::CloseButton)));
  OpenRoomWith(flow, otherNick);
  flow.Then(CheckRows(otherNick, false));
  flow.Then(Press(InRoom(WaitingRoomPaths::CloseButton)));
  return flow;
}

}  // namespace rask::play
