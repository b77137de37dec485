#pragma once
// What a user bought: the purchases-list text as the server sent it and the
// list decoded from it. The shop reads and replaces the list as a whole and
// tests ownership by kind and number.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/ShopPurchase.h"

namespace rask {

class UserPurchaseRecord {
 public:
  UserPurchaseRecord() = default;
  // A record of an already decoded list (`text` is what it was decoded from).
  UserPurchaseRecord(std::string text, std::vector<ke_ShopPurchase> list)
      : line(std::move(text)), purchases(std::move(list)) {}
  // Decodes the purchases-list text; Invalid (and no record) when malformed.
  static Result<UserPurchaseRecord> FromLine(std::string_view line);

  const std::string& Line() const { return line; }
  const std::vector<ke_ShopPurchase>& Purchases() const { return purchases; }
  // Replaces the list; the text follows it.
  void SetPurchases(std::vector<ke_ShopPurchase> list);
  // True when an entry has that kind and number.
  bool Owns(ShopItemType type, std::int32_t id) const;

 private:
  std::string line;
  std::vector<ke_ShopPurchase> purchases;
};

}  // namespace rask
