/*
 * Issues, parses and verifies a colon-separated token whose last part is an HMAC over everything
 * before it. Issuing and verifying both rebuild the signed text through SignedPart, so a layout
 * change there affects both at once, and ParseLocalFacebookToken has to follow it. Parsing looks
 * at form alone and needs no key. A parsed token still has to go through VerifyLocalFacebookToken,
 * and its expiry has to be compared with the clock by the caller, because nothing here reads the
 * time.
 */
#include "protocol/LocalFacebookToken.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "protocol/RequestHash.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

constexpr std::size_t MaxUserIdLength = 128;
// Enough digits for any Unix time a 64-bit number holds.
constexpr std::size_t MaxExpiryDigits = 19;

// The set has no ':', so an accepted id cannot add a part to the token and the split into four
// parts stays unambiguous.
bool IsUserIdText(std::string_view text) {
  return !text.empty() && text.size() <= MaxUserIdLength && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

// True for empty text, so the caller tests the length as well.
bool IsLowerHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string SignedPart(std::string_view userId, std::int64_t expiresAt) {
  std::string text(LocalFacebookTokenPrefix);
  text += ':';
  text += userId;
  text += ':';
  text += std::to_string(expiresAt);
  return text;
}

std::string Sign(std::string_view signedPart, std::string_view key) {
  return crypto::HmacSha256Hex(key, signedPart);
}

}  // namespace

Result<std::string> IssueLocalFacebookToken(std::string_view userId, std::int64_t expiresAt,
                                            std::string_view key) {
  if (!IsUserIdText(userId)) {
    return MakeError(ErrorCode::Invalid, "Facebook user ids must be 1..128 characters of A-Z a-z 0-9 . _ -");
  }
  if (expiresAt < 0) return MakeError(ErrorCode::Invalid, "a token cannot expire before 1970");
  if (key.empty()) return MakeError(ErrorCode::Invalid, "no token key");
  const std::string signedPart = SignedPart(userId, expiresAt);
  return signedPart + ":" + Sign(signedPart, key);
}

Result<LocalFacebookToken> ParseLocalFacebookToken(std::string_view text) {
  const auto parts = SplitAt(text, ':');
  const auto invalid = [] { return MakeError(ErrorCode::Invalid, "not a local Facebook token"); };
  if (parts.size() != 4 || parts[0] != LocalFacebookTokenPrefix || !IsUserIdText(parts[1])) return invalid();
  const std::string_view expiry = parts[2];
  std::int64_t expiresAt = 0;
  // from_chars stops at the first character it cannot use: "12x" yields 12 with end at the 'x',
  // which the end test below refuses.
  const auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), expiresAt);
  // Digits only, as SignedPart writes them: no sign, no leading zeros.
  if (expiry.empty() || expiry.size() > MaxExpiryDigits || ec != std::errc() ||
      end != expiry.data() + expiry.size() || expiry.front() == '-' || expiry.front() == '+' ||
      (expiry.size() > 1 && expiry.front() == '0')) {
    return invalid();
  }
  if (parts[3].size() != 64 || !IsLowerHex(parts[3])) return invalid();
  return LocalFacebookToken{std::string(parts[1]), expiresAt, std::string(parts[3])};
}

bool VerifyLocalFacebookToken(const LocalFacebookToken& token, std::string_view key) {
  if (key.empty()) return false;
  // The signature is computed again from the parsed fields, which works because parsing admits one
  // spelling per expiry; "007" would come back as "7" and never match.
  return HashEquals(Sign(SignedPart(token.UserId, token.ExpiresAt), key), token.Signature);
}

}  // namespace rask::protocol
