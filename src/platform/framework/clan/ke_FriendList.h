#pragma once
// The framework's friend list: the nick names of the player's friends, at
// most Slots of them, kept in the device's stored settings (one per line
// under FriendsKey) so they stay across games. One per engine, read from the
// stored settings on first use.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace rask {

class ke_FriendList {
 public:
  static constexpr std::size_t Slots = 20;
  static constexpr const char* FriendsKey = "FriendList";

  static ke_FriendList& Of(engine::Engine& engine);

  bool HasFreeSlot() const { return friends.size() < Slots; }
  bool IsFriend(std::string_view nickName) const;
  // Adds the nick and stores the list. False (nothing changes) for an empty
  // nick, one already listed, a full list, or a nick that cannot be stored
  // (a line break).
  bool AddFriend(const std::string& nickName);
  const std::vector<std::string>& Friends() const { return friends; }

 private:
  void Load(engine::Engine& engine);

  bool loaded = false;
  engine::Engine* owner = nullptr;
  std::vector<std::string> friends;
};

}  // namespace rask
