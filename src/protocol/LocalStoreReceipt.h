#pragma once
// Receipts of the local app store (the game's own stand-in for a platform
// store). The client's local store issues one per completed coin-pack
// purchase and the server checks it before crediting coins:
//
//   local1:<account id>:<transaction id>:<product id>:<signature>
//
// where the signature is the lower-case hex HMAC-SHA256, under the store's
// receipt key, of everything before the last ":". The account id is the
// buying account's number (decimal, 1..2147483647): the server credits a
// receipt only to that account, so a receipt copied to another account is
// worth nothing. Transaction and product ids are 1..128 characters of A-Z
// a-z 0-9 "." "_" "-".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::protocol {

inline constexpr std::string_view LocalStoreReceiptPrefix = "local1";

struct LocalStoreReceipt {
  std::int32_t AccountId = 0;
  std::string TransactionId;
  std::string ProductId;
  std::string Signature;  // 64 lower-case hex digits
  bool operator==(const LocalStoreReceipt&) const = default;
};

// The receipt text for a purchase by accountId. Fails (Invalid) on an
// account id below 1, ids outside the character set or length, or an empty key.
Result<std::string> IssueLocalStoreReceipt(std::int32_t accountId, std::string_view transactionId,
                                           std::string_view productId, std::string_view receiptKey);

// Splits and checks the form (not the signature). Fails (Invalid) on any
// other text.
Result<LocalStoreReceipt> ParseLocalStoreReceipt(std::string_view text);

// True when the signature matches under `receiptKey` (compared in constant
// time). An empty key never matches.
bool VerifyLocalStoreReceipt(const LocalStoreReceipt& receipt, std::string_view receiptKey);

}  // namespace rask::protocol
