/*
 * Builds the friend list request and converts between a list of names and its "/"-joined text. The
 * hash covers the login name but not the friends.
 */
#include "protocol/FriendList.h"

#include "protocol/Fields.h"
#include "protocol/RequestHash.h"
#include "protocol/Split.h"

namespace rask::protocol {

std::string subject::FriendList(std::string_view loginName) { return std::string(loginName); }

Form FriendListForm(std::string_view loginName, const std::vector<std::string>& friends,
                    std::string_view secret) {
  Form form;
  form.Add(field::Name, loginName)
      .Add(field::Friends, JoinFriendList(friends))
      .Add(field::Typ, static_cast<std::int32_t>(DataBaseTyp::FriendList))
      .Add(field::Hash, RequestHash(subject::FriendList(loginName), secret));
  return form;
}

std::vector<std::string> SplitFriendList(std::string_view line) {
  std::vector<std::string> names;
  // Empty text means no friends, so it returns before splitting could yield one empty name.
  if (line.empty()) {
    return names;
  }
  for (const auto part : SplitAt(line, '/')) {
    names.emplace_back(part);
  }
  return names;
}

// Names are joined unescaped, so none may hold "/": the single name "a/b" would be split into two.
std::string JoinFriendList(const std::vector<std::string>& friends) {
  std::string line;
  for (std::size_t i = 0; i < friends.size(); ++i) {
    if (i != 0) {
      line += '/';
    }
    line += friends[i];
  }
  return line;
}

}  // namespace rask::protocol
