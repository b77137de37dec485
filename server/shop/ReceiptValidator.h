#pragma once
// Checks an app-store receipt before coins are credited. Each store gets a
// validator; the serve command configures the local store's, whose receipts
// carry an HMAC signature under a key from the server's configuration.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server {

struct ValidatedReceipt {
  std::int32_t AccountId = 0;  // the account that bought it
  std::string TransactionId;   // unique per store purchase
  std::string ProductId;       // the product the store says was bought
};

class ReceiptValidator {
 public:
  virtual ~ReceiptValidator() = default;
  // Refused when the receipt is not genuine, Invalid when it is malformed,
  // Unsupported when no store is configured.
  virtual Result<ValidatedReceipt> Validate(std::string_view receipt) const = 0;
};

// Receipts of the local app store (protocol/LocalStoreReceipt.h).
class LocalStoreReceiptValidator final : public ReceiptValidator {
 public:
  explicit LocalStoreReceiptValidator(std::string key) : receiptKey(std::move(key)) {}
  Result<ValidatedReceipt> Validate(std::string_view receipt) const override;

 private:
  std::string receiptKey;
};

// Used when no receipt key is configured: every receipt is refused.
class NoStoreReceiptValidator final : public ReceiptValidator {
 public:
  Result<ValidatedReceipt> Validate(std::string_view receipt) const override;
};

}  // namespace rask::server
