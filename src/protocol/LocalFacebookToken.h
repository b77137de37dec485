#pragma once
// Access tokens of the local Facebook stand-in. It issues one per log-in and
// the reference server checks it before it signs a Facebook player in:
//
//   localfb1:<user id>:<expiry>:<signature>
//
// where the expiry is in Unix seconds (decimal) and the signature is the
// lower-case hex HMAC-SHA256, under the key the stand-in and the server
// share, of everything before the last ":". User ids are 1..128 characters
// of A-Z a-z 0-9 "." "_" "-". A token is a secret: it proves who the player
// is to whoever holds it until it expires.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::protocol {

inline constexpr std::string_view LocalFacebookTokenPrefix = "localfb1";

struct LocalFacebookToken {
  std::string UserId;
  std::int64_t ExpiresAt = 0;  // Unix seconds
  std::string Signature;       // 64 lower-case hex digits
  bool operator==(const LocalFacebookToken&) const = default;
};

// The token of a log-in by userId, valid until expiresAt. Fails (Invalid)
// on a user id outside the character set or length, a negative expiry, or
// an empty key.
Result<std::string> IssueLocalFacebookToken(std::string_view userId, std::int64_t expiresAt,
                                            std::string_view key);

// Splits and checks the form (not the signature or the expiry). Fails
// (Invalid) on any other text.
Result<LocalFacebookToken> ParseLocalFacebookToken(std::string_view text);

// True when the signature matches under `key` (compared in constant time).
// An empty key never matches.
bool VerifyLocalFacebookToken(const LocalFacebookToken& token, std::string_view key);

}  // namespace rask::protocol
