// Fuzz target: an app-store receipt as the shop script receives it, through
// the protocol's parser and the server's validator.
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "protocol/LocalStoreReceipt.h"
#include "server/shop/ReceiptValidator.h"

namespace {
// A fixed key for the fuzzer only.
constexpr std::string_view ReceiptKey = "fuzz-receipt-key";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const rask::server::LocalStoreReceiptValidator validator{std::string(ReceiptKey)};
  const auto parsed = rask::protocol::ParseLocalStoreReceipt(text);
  const auto validated = validator.Validate(text);
  // Nothing the parser refuses may pass the validator.
  if (validated && !parsed) {
    __builtin_trap();
  }
  if (parsed) {
    // A well-formed receipt re-issued under the key is genuine, and parses
    // back to the same ids.
    const auto issued = rask::protocol::IssueLocalStoreReceipt(
        parsed.Value().AccountId, parsed.Value().TransactionId, parsed.Value().ProductId, ReceiptKey);
    if (!issued) {
      __builtin_trap();
    }
    const auto genuine = validator.Validate(issued.Value());
    if (!genuine || genuine.Value().AccountId != parsed.Value().AccountId ||
        genuine.Value().TransactionId != parsed.Value().TransactionId ||
        genuine.Value().ProductId != parsed.Value().ProductId) {
      __builtin_trap();
    }
    if (validated.IsOk() != (issued.Value() == text)) {
      // Only the exact signature of these ids is accepted.
      __builtin_trap();
    }
  }
  return 0;
}
