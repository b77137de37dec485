#pragma once
// The friend list request (DataBase "typ" 5), sent by the framework's friend
// windows whenever the player adds or removes a friend. It replaces the whole
// list; the list comes back at the next sign-in as part 9 of the user record.
//
//   "name" = login name, "friends" = names joined by "/", "typ" = 5,
//   "hash" = MD5 of the login name followed by the secret.
// Reply: "success" when stored; any other text is a refusal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Form.h"

namespace rask::protocol {

namespace field {
inline constexpr std::string_view Friends = "friends";
}  // namespace field

namespace subject {
// Friend list ("typ" 5): the login name.
std::string FriendList(std::string_view loginName);
}  // namespace subject

// The most names one list may hold.
inline constexpr std::size_t MaxFriends = 200;

Form FriendListForm(std::string_view loginName, const std::vector<std::string>& friends,
                    std::string_view secret);

// "a/b" gives {"a", "b"}; the empty text gives no names (empty parts
// between two "/" are kept, for the receiver to refuse).
std::vector<std::string> SplitFriendList(std::string_view line);
std::string JoinFriendList(const std::vector<std::string>& friends);

}  // namespace rask::protocol
