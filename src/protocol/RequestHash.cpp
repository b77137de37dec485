/*
 * Computes the keyed MD5 that requests carry, compares hashes, and defines the text that each kind
 * of request hashes. A sender passes a subject function's result to RequestHash, and a receiver
 * passes the same subject to VerifyRequestHash, so changing a subject breaks requests unless both
 * ends change together.
 */
#include "protocol/RequestHash.h"

#include <cctype>

#include "platform/crypto/Crypto.h"
#include "protocol/Numbers.h"

namespace rask::protocol {

std::string Md5Sum(std::string_view text) {
  const crypto::Bytes ascii = crypto::ToAscii(text);
  std::string hex = crypto::ToHex(crypto::Md5(ascii));
  for (char& c : hex) {
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return hex;
}

std::string RequestHash(std::string_view subjectText, std::string_view secret) {
  std::string input;
  input.reserve(subjectText.size() + secret.size());
  // The subject goes first and the secret directly after it; another order or a separator would
  // give a different hash.
  input.append(subjectText).append(secret);
  // Md5Sum lower-cased: the same ASCII folding, written in lower case.
  return crypto::ToHex(crypto::Md5(crypto::ToAscii(input)));
}

bool HashEquals(std::string_view expected, std::string_view received) {
  // The length of a hash is public (always 32); only the content is secret.
  if (expected.size() != received.size()) {
    return false;
  }
  unsigned difference = 0;
  // There is no early exit, so the time depends on the length alone. XOR gives zero only for equal
  // bytes, and OR keeps every bit that ever differed. Any equal length works: the token and
  // receipt checks pass 64-digit signatures.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned>(static_cast<unsigned char>(expected[i]) ^
                                        static_cast<unsigned char>(received[i]));
  }
  return difference == 0;
}

bool VerifyRequestHash(std::string_view subjectText, std::string_view secret, std::string_view received) {
  return HashEquals(RequestHash(subjectText, secret), received);
}

namespace subject {

// Name and password are joined without a separator, in this order.
std::string Registration(std::string_view userName, std::string_view password) {
  std::string text(userName);
  text.append(password);
  return text;
}
std::string ResetKeyRequest(std::string_view email) { return std::string(email); }
std::string PasswordReset(std::string_view userName) { return std::string(userName); }
std::string PasswordChange(std::int32_t userId) { return FormatInt32(userId); }
std::string ProgressSave(std::string_view loginName) { return std::string(loginName); }
std::string PlayTime(std::string_view loginName) { return std::string(loginName); }
std::string NickChange(std::string_view loginName) { return std::string(loginName); }
std::string CoinsSet(std::int32_t userId) { return FormatInt32(userId); }
// User 42 gives "42"; no user gives "1".
std::string Basic(std::optional<std::int32_t> userId) {
  return userId ? FormatInt32(*userId) : std::string("1");
}
std::string BanUser(std::string_view loginName) { return std::string(loginName); }
std::string ClanScore() { return {}; }
std::string Support(std::string_view nickName) { return std::string(nickName); }
std::string ShopPurchase(std::string_view loginName) { return std::string(loginName); }

}  // namespace subject

}  // namespace rask::protocol
