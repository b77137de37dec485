// Fuzz target: the Facebook access token a sign-in carries. A token that
// parses must survive being issued again from its fields, and its signature
// check must not trip over any text.
#include <cstdlib>
#include <string_view>

#include "FuzzMain.h"
#include "protocol/LocalFacebookToken.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto token = p::ParseLocalFacebookToken(text);
  if (!token) return 0;
  (void)p::VerifyLocalFacebookToken(token.Value(), "fuzz-key");
  auto again = p::IssueLocalFacebookToken(token.Value().UserId, token.Value().ExpiresAt, "fuzz-key");
  if (!again) std::abort();  // what parses is what can be issued
  auto reparsed = p::ParseLocalFacebookToken(again.Value());
  if (!reparsed || reparsed.Value().UserId != token.Value().UserId ||
      reparsed.Value().ExpiresAt != token.Value().ExpiresAt ||
      !p::VerifyLocalFacebookToken(reparsed.Value(), "fuzz-key")) {
    std::abort();
  }
  return 0;
}
