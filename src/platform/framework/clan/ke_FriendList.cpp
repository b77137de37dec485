/*
 * Keeps the friend list in memory and mirrors it to the stored settings as text with one nick per
 * line. Of loads it on first use, and AddFriend rewrites the whole text after each addition.
 */
#include "platform/framework/clan/ke_FriendList.h"

#include <algorithm>

#include "platform/storage/KeyValueStore.h"

namespace rask {

ke_FriendList& ke_FriendList::Of(engine::Engine& engine) {
  ke_FriendList& list = engine.Statics<ke_FriendList>();
  if (!list.loaded) list.Load(engine);
  return list;
}

void ke_FriendList::Load(engine::Engine& engine) {
  loaded = true;
  owner = &engine;
  const std::string stored = engine.StoredSettings().GetString(FriendsKey);
  std::size_t start = 0;
  // For "Ann\nBob" the first end is 3 and the next start 4; the second search finds no break, so
  // end becomes the size, 7, and start 8 ends the loop.
  while (start < stored.size() && friends.size() < Slots) {
    const std::size_t end = std::min(stored.find('\n', start), stored.size());
    std::string nick = stored.substr(start, end - start);
    if (!nick.empty() && !IsFriend(nick)) friends.push_back(std::move(nick));
    start = end + 1;
  }
}

bool ke_FriendList::IsFriend(std::string_view nickName) const {
  return std::find(friends.begin(), friends.end(), nickName) != friends.end();
}

bool ke_FriendList::AddFriend(const std::string& nickName) {
  if (nickName.empty() || nickName.find_first_of("\r\n") != std::string::npos) return false;
  if (!HasFreeSlot() || IsFriend(nickName)) return false;
  friends.push_back(nickName);
  std::string stored;
  for (const auto& nick : friends) {
    if (!stored.empty()) stored += '\n';
    stored += nick;
  }
  // A failed write is only logged: the nick stays in memory and the call still returns true.
  if (owner != nullptr) {
    if (auto saved = owner->StoredSettings().SetString(FriendsKey, stored); !saved) {
      owner->GetLog().Warning("Friend list not stored: " + saved.ErrorText());
    }
  }
  return true;
}

}  // namespace rask
