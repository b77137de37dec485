#pragma once
// Who a social sign-in's access token belongs to. The server signs a
// Facebook player in by the Facebook user the token was issued to, never by
// a password. The serve command configures the local Facebook stand-in's
// verifier when it is given the key those tokens are signed with
// (protocol/LocalFacebookToken.h); without one, every social sign-in is
// refused. Tokens are secrets: nothing here logs them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server {

class SocialTokenVerifier {
 public:
  virtual ~SocialTokenVerifier() = default;
  // The Facebook user id of a genuine token that has not expired. Refused
  // when it is forged or expired, Invalid when the text is no token,
  // Unsupported when this server checks no tokens. Thread-safe.
  virtual Result<std::string> Verify(std::string_view token) const = 0;
};

// Tokens of the local Facebook stand-in, signed with `key`.
class LocalFacebookTokenVerifier final : public SocialTokenVerifier {
 public:
  // clock: Unix seconds; the system clock when empty.
  LocalFacebookTokenVerifier(std::string key, std::function<std::int64_t()> clock = {});
  Result<std::string> Verify(std::string_view token) const override;

 private:
  std::string tokenKey;
  std::function<std::int64_t()> now;
};

// Used when no token key is configured.
class NoSocialTokenVerifier final : public SocialTokenVerifier {
 public:
  Result<std::string> Verify(std::string_view token) const override;
};

}  // namespace rask::server
