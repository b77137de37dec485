/*
 * Writes and reads the purchases text and searches the decoded list. The "-" that ends an entry is
 * cut before any number is read, so it can never act as a minus sign: "0,-3-" falls into "0," and
 * "3", and decoding fails on the first piece.
 */
#include "protocol/PurchasesList.h"

#include <algorithm>

#include "protocol/Numbers.h"
#include "protocol/Split.h"

namespace rask::protocol {

std::string CompilePurchases(const std::vector<ke_ShopPurchase>& purchases) {
  std::string line;
  for (const ke_ShopPurchase& purchase : purchases) {
    line.append(FormatInt32(purchase.TypeID)).push_back(',');
    line.append(FormatInt32(purchase.ID)).push_back('-');
  }
  return line;
}

Result<std::vector<ke_ShopPurchase>> DecompilePurchases(std::string_view line) {
  std::vector<ke_ShopPurchase> purchases;
  for (std::string_view piece : SplitAt(line, '-')) {
    // Each entry closes with "-", so nothing follows the last one; an empty piece is not a broken
    // entry.
    if (piece.empty()) {
      continue;
    }
    const auto fields = SplitAt(piece, ',');
    if (fields.size() < 2) {
      return MakeError(ErrorCode::Invalid, "purchases entry without a second field");
    }
    const auto typeId = ParseInt32(fields[0]);
    const auto id = ParseInt32(fields[1]);
    if (!typeId || !id) {
      return MakeError(ErrorCode::Invalid, "purchases entry holds a field that is not a 32-bit number");
    }
    purchases.emplace_back(*typeId, *id);
  }
  return purchases;
}

bool OwnsPurchase(const std::vector<ke_ShopPurchase>& purchases, ShopItemType type, std::int32_t id) {
  // An empty list gives false.
  return std::any_of(purchases.begin(), purchases.end(),
                     [&](const ke_ShopPurchase& purchase) { return purchase.Is(type, id); });
}

}  // namespace rask::protocol
