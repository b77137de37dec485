#pragma once
// The purchases list: the text in which the server keeps what a user bought.
// Each entry is "TypeID,ID-", entries follow each other with nothing between
// them; "0,3-1,7-" is weapon 3 then camouflage 7. An empty list is "".

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/ShopPurchase.h"

namespace rask::protocol {

// Appends "TypeID,ID-" for each purchase in order. Negative numbers cannot be
// read back (the "-" ends an entry); callers keep both numbers at 0 or above.
std::string CompilePurchases(const std::vector<ke_ShopPurchase>& purchases);

// Cuts at every "-", skips empty pieces, cuts each piece at ",", reads the
// first two fields as 32-bit decimal integers (white space around them and a
// leading sign accepted) and ignores further fields. Order and duplicates are
// kept. A piece without a second field, or with a field that is not such a
// number, fails the whole decoding (Invalid): no partial list.
Result<std::vector<ke_ShopPurchase>> DecompilePurchases(std::string_view line);

// True when the list holds an entry of that kind and number.
bool OwnsPurchase(const std::vector<ke_ShopPurchase>& purchases, ShopItemType type, std::int32_t id);

}  // namespace rask::protocol
