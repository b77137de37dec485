#include "protocol/LocalStoreReceipt.h"

#include <algorithm>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "protocol/RequestHash.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

bool IsIdText(std::string_view text) {
  return !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

std::string SignedPart(std::string_view transactionId, std::string_view productId) {
  std::string text(LocalStoreReceiptPrefix);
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

Result<std::string> IssueLocalStoreReceipt(std::string_view transactionId, std::string_view productId,
                                           std::string_view receiptKey) {
  if (!IsIdText(transactionId) || !IsIdText(productId)) {
    return MakeError(ErrorCode::Invalid, "receipt ids must be 1..128 characters of A-Z a-z 0-9 . _ -");
  }
  if (receiptKey.empty()) {
    return MakeError(ErrorCode::Invalid, "no receipt key");
  }
  const std::string signedPart = SignedPart(transactionId, productId);
  return signedPart + ":" + Sign(signedPart, receiptKey);
}

Result<LocalStoreReceipt> ParseLocalStoreReceipt(std::string_view text) {
  const std::vector<std::string_view> parts = SplitAt(text, ':');
  if (parts.size() != 4 || parts[0] != LocalStoreReceiptPrefix || !IsIdText(parts[1]) ||
      !IsIdText(parts[2]) || parts[3].size() != 64 ||
      !std::all_of(parts[3].begin(), parts[3].end(),
                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
    return MakeError(ErrorCode::Invalid, "not a local store receipt");
  }
  return LocalStoreReceipt{std::string(parts[1]), std::string(parts[2]), std::string(parts[3])};
}

bool VerifyLocalStoreReceipt(const LocalStoreReceipt& receipt, std::string_view receiptKey) {
  if (receiptKey.empty()) {
    return false;
  }
  return HashEquals(Sign(SignedPart(receipt.TransactionId, receipt.ProductId), receiptKey),
                    receipt.Signature);
}

}  // namespace rask::protocol
