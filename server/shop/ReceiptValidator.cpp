/*
 * Turns a receipt text into the account, transaction and product it names, or refuses it; the
 * variant without a store refuses every receipt unread.
 */
#include "server/shop/ReceiptValidator.h"

#include "protocol/LocalStoreReceipt.h"

namespace rask::server {

Result<ValidatedReceipt> LocalStoreReceiptValidator::Validate(std::string_view receipt) const {
  auto parsed = protocol::ParseLocalStoreReceipt(receipt);
  if (!parsed) {
    return MakeError(ErrorCode::Invalid, "the receipt is malformed");
  }
  // The parsed fields prove nothing until the signature matches, so this check comes before they
  // are returned.
  if (!protocol::VerifyLocalStoreReceipt(parsed.Value(), receiptKey)) {
    return MakeError(ErrorCode::Refused, "the receipt signature does not match");
  }
  return ValidatedReceipt{parsed.Value().AccountId, parsed.Value().TransactionId, parsed.Value().ProductId};
}

Result<ValidatedReceipt> NoStoreReceiptValidator::Validate(std::string_view) const {
  return MakeError(ErrorCode::Unsupported, "coin-pack purchases are not enabled on this server");
}

}  // namespace rask::server
