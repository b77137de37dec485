/*
 * Turns a social access token into the user id it was issued for, or into an error that says why
 * not. The local verifier parses the token, checks its signature, then its expiry; the other one
 * refuses whatever it is given.
 */
#include "server/auth/SocialTokenVerifier.h"

#include <ctime>
#include <utility>

#include "protocol/LocalFacebookToken.h"

namespace rask::server {

LocalFacebookTokenVerifier::LocalFacebookTokenVerifier(std::string key, std::function<std::int64_t()> clock)
    : tokenKey(std::move(key)), now(std::move(clock)) {
  // Calling an empty std::function throws, so Verify relies on this default.
  if (!now) now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

Result<std::string> LocalFacebookTokenVerifier::Verify(std::string_view token) const {
  auto parsed = protocol::ParseLocalFacebookToken(token);
  if (!parsed) return MakeError(ErrorCode::Invalid, "the Facebook token is malformed");
  // The signature first: an expiry that was not signed tells nothing.
  if (!protocol::VerifyLocalFacebookToken(parsed.Value(), tokenKey)) {
    return MakeError(ErrorCode::Refused, "the Facebook token's signature does not match");
  }
  // The expiry second itself is already too late: ExpiresAt equal to now is refused.
  if (parsed.Value().ExpiresAt <= now())
    return MakeError(ErrorCode::Refused, "the Facebook token has expired");
  return std::move(parsed).Value().UserId;
}

Result<std::string> NoSocialTokenVerifier::Verify(std::string_view) const {
  return MakeError(ErrorCode::Unsupported,
                   "Facebook sign-ins are refused: no social token key is configured "
                   "(--social-token-key-file FILE or RASK_SOCIAL_TOKEN_KEY)");
}

}  // namespace rask::server
