#pragma once
// One purchased coin pack as sent in the "data" field of DataBase "typ" 7:
// {"productID":"...","coins":N,"receipt":"..."} (compact, in that order).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::protocol {

struct CoinPurchaseFields {
  std::string productID;
  std::int32_t coins = 0;
  std::string receipt;
  bool operator==(const CoinPurchaseFields&) const = default;
};

std::string FormatCoinPurchaseData(const CoinPurchaseFields& data);
// Fails (Invalid) unless the text is an object with a string "productID", an
// integer "coins" in the 32-bit range and a string "receipt".
Result<CoinPurchaseFields> ParseCoinPurchaseData(std::string_view json);

// The reply to a recorded coin-pack purchase: "success" then the new total.
std::string FormatCoinPurchaseReply(std::int32_t newCoinTotal);

}  // namespace rask::protocol
