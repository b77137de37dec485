/*
 * Keeps the purchases text and the decoded list in step: decoding starts from the text, while
 * replacing starts from the list and compiles the text from it.
 */
#include "backend/UserPurchaseRecord.h"

#include "protocol/PurchasesList.h"

namespace rask {

Result<UserPurchaseRecord> UserPurchaseRecord::FromLine(std::string_view text) {
  UserPurchaseRecord record;
  // A decode failure returns from here, so a half-filled record never gets out.
  RASK_TRY_ASSIGN(record.purchases, protocol::DecompilePurchases(text));
  record.line = std::string(text);
  return record;
}

void UserPurchaseRecord::SetPurchases(std::vector<ke_ShopPurchase> list) {
  purchases = std::move(list);
  line = protocol::CompilePurchases(purchases);
}

bool UserPurchaseRecord::Owns(ShopItemType type, std::int32_t id) const {
  return protocol::OwnsPurchase(purchases, type, id);
}

}  // namespace rask
