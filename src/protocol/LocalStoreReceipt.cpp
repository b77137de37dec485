/*
 * Issues, parses and verifies a five-part receipt text that ends in an HMAC of the four parts
 * before it. IssueLocalStoreReceipt and VerifyLocalStoreReceipt share SignedPart and Sign, so both
 * derive the signature from the same bytes. ParseLocalStoreReceipt checks only the form, so its
 * result proves nothing until it has been verified with the key. Comparing the account in the
 * receipt with the account being credited is left to the caller.
 */
#include "protocol/LocalStoreReceipt.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "protocol/RequestHash.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

// Leaving ':' out of the set keeps either id from spilling into a neighbouring part when the
// receipt is split.
bool IsIdText(std::string_view text) {
  return !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

// A positive decimal 32-bit number without sign or leading zeros.
std::optional<std::int32_t> AccountIdOf(std::string_view text) {
  // Ten digits are at most 9999999999, so the 64-bit sum below cannot overflow. Refusing a first
  // '0' rules out zero as well as leading zeros.
  if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Ten digits can still exceed the range: 2147483648 gets this far and is refused here.
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string SignedPart(std::int32_t accountId, std::string_view transactionId, std::string_view productId) {
  std::string text(LocalStoreReceiptPrefix);
  text += ':';
  text += std::to_string(accountId);
  text += ':';
  text += transactionId;
  text += ':';
  text += productId;
  return text;
}

std::string Sign(std::string_view signedPart, std::string_view key) {
  return crypto::HmacSha256Hex(key, signedPart);
}

}  // namespace

Result<std::string> IssueLocalStoreReceipt(std::int32_t accountId, std::string_view transactionId,
                                           std::string_view productId, std::string_view receiptKey) {
  if (accountId < 1) {
    return MakeError(ErrorCode::Invalid, "a receipt needs the buying account's number");
  }
  if (!IsIdText(transactionId) || !IsIdText(productId)) {
    return MakeError(ErrorCode::Invalid, "receipt ids must be 1..128 characters of A-Z a-z 0-9 . _ -");
  }
  if (receiptKey.empty()) {
    return MakeError(ErrorCode::Invalid, "no receipt key");
  }
  const std::string signedPart = SignedPart(accountId, transactionId, productId);
  return signedPart + ":" + Sign(signedPart, receiptKey);
}

Result<LocalStoreReceipt> ParseLocalStoreReceipt(std::string_view text) {
  const std::vector<std::string_view> parts = SplitAt(text, ':');
  // The count is tested before parts[1] is read. With any other count account stays empty, and the
  // condition below stops at !account before it indexes parts.
  const auto account = parts.size() == 5 ? AccountIdOf(parts[1]) : std::nullopt;
  if (!account || parts[0] != LocalStoreReceiptPrefix || !IsIdText(parts[2]) || !IsIdText(parts[3]) ||
      parts[4].size() != 64 || !std::all_of(parts[4].begin(), parts[4].end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      })) {
    return MakeError(ErrorCode::Invalid, "not a local store receipt");
  }
  return LocalStoreReceipt{*account, std::string(parts[2]), std::string(parts[3]), std::string(parts[4])};
}

bool VerifyLocalStoreReceipt(const LocalStoreReceipt& receipt, std::string_view receiptKey) {
  if (receiptKey.empty()) {
    return false;
  }
  return HashEquals(Sign(SignedPart(receipt.AccountId, receipt.TransactionId, receipt.ProductId), receiptKey),
                    receipt.Signature);
}

}  // namespace rask::protocol
