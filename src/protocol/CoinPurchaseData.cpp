/*
 * Writes and reads the JSON record of a coin purchase, and writes the reply that carries the new
 * total. Parsing checks the presence and type of each member before reading it, so bad input ends
 * in an Invalid error.
 */
#include "protocol/CoinPurchaseData.h"

#include "protocol/JsonText.h"
#include "protocol/Numbers.h"
#include "protocol/Replies.h"

namespace rask::protocol {

std::string FormatCoinPurchaseData(const CoinPurchaseFields& data) {
  // ordered_json keeps the order of insertion, so these assignments fix the order of the members
  // in the text.
  nlohmann::ordered_json root;
  root["productID"] = data.productID;
  root["coins"] = data.coins;
  root["receipt"] = data.receipt;
  return CompactJson(root);
}

Result<CoinPurchaseFields> ParseCoinPurchaseData(std::string_view json) {
  const auto root = ParseJsonText(json);
  if (!root || !root->is_object()) {
    return MakeError(ErrorCode::Invalid, "coin purchase is not a JSON object");
  }
  const auto product = root->find("productID");
  const auto coins = root->find("coins");
  const auto receipt = root->find("receipt");
  if (product == root->end() || !product->is_string() || receipt == root->end() || !receipt->is_string()) {
    return MakeError(ErrorCode::Invalid, "coin purchase lacks productID or receipt text");
  }
  // A missing "coins" and one that is not a 32-bit integer both end up as none, so one check
  // covers them.
  const auto amount = coins == root->end() ? std::nullopt : JsonInt32(*coins);
  if (!amount) {
    return MakeError(ErrorCode::Invalid, "coin purchase coins is not a 32-bit integer");
  }
  return CoinPurchaseFields{product->get<std::string>(), *amount, receipt->get<std::string>()};
}

// No separator is written: a total of 150 gives "success150".
std::string FormatCoinPurchaseReply(std::int32_t newCoinTotal) {
  std::string text(token::Success);
  text.append(FormatInt32(newCoinTotal));
  return text;
}

}  // namespace rask::protocol
