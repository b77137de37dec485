// The local Facebook stand-in's tokens as the server checks them: the user a
// genuine token names, and every way a token can fail to be one.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "protocol/LocalFacebookToken.h"
#include "server/auth/SocialTokenVerifier.h"

namespace rask::server {
namespace {

// Makes local tokens with a known key, alters their text, and checks what the verifier answers. A
// token is four parts joined by colons: the prefix localfb1, the user id, the expiry and the
// signature. Issue builds the genuine ones, and the verifier's clock is fixed at the same Now the
// expiries are counted from, so the results do not depend on the real time.
constexpr const char* Key = "social-test-key";
constexpr std::int64_t Now = 1'800'000'000;

// Falls back to an empty string when issuing fails, so the test goes on after the failure is
// recorded.
std::string Issue(const std::string& userId, std::int64_t expiresAt = Now + 60,
                  const std::string& key = Key) {
  auto token = protocol::IssueLocalFacebookToken(userId, expiresAt, key);
  EXPECT_TRUE(token) << token.ErrorText();
  return token ? token.Value() : std::string();
}

TEST(SocialTokenVerifier, AGenuineTokenNamesItsUser) {
  const LocalFacebookTokenVerifier verifier(Key, [] { return Now; });
  for (const std::string& userId :
       {std::string("10001"), std::string("fb-run1.p_2"), std::string(128, '7')}) {
    auto verified = verifier.Verify(Issue(userId));
    ASSERT_TRUE(verified) << userId << ": " << verified.ErrorText();
    EXPECT_EQ(verified.Value(), userId);
  }
}

TEST(SocialTokenVerifier, ForgedExpiredAndMalformedTokensAreRefused) {
  const LocalFacebookTokenVerifier verifier(Key, [] { return Now; });
  const std::string genuine = Issue("10001");
  std::string otherUser = genuine;
  otherUser.replace(otherUser.find("10001"), 5, "10002");  // the signature was made for 10001
  std::string later = genuine;
  // Both expiries have ten digits, 1800000060 and 1800003600, so the swap changes the time and
  // leaves the token's shape intact.
  later.replace(later.find(std::to_string(Now + 60)), 10, std::to_string(Now + 3600));
  std::string upperCase = genuine;
  // The signature starts after the last colon; only its letters change here.
  for (std::size_t i = upperCase.rfind(':') + 1; i < upperCase.size(); ++i) {
    upperCase[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperCase[i])));
  }
  struct Case {
    const char* what;
    std::string token;
    ErrorCode expected;
  };
  // Refused is for a well-formed token whose signature or expiry does not hold, Invalid for text
  // that is not in the token's form. An expiry equal to Now already counts as expired.
  const std::vector<Case> cases = {
      {"signed with another key", Issue("10001", Now + 60, "another-key"), ErrorCode::Refused},
      {"another user's id under the signature", otherUser, ErrorCode::Refused},
      {"a later expiry under the signature", later, ErrorCode::Refused},
      {"expired", Issue("10001", Now), ErrorCode::Refused},
      {"the signature in upper case", upperCase, ErrorCode::Invalid},
      {"empty", "", ErrorCode::Invalid},
      {"the signature alone", genuine.substr(genuine.rfind(':') + 1), ErrorCode::Invalid},
      {"an extra part", genuine + ":x", ErrorCode::Invalid},
      {"another prefix", "localfb2" + genuine.substr(8), ErrorCode::Invalid},
      {"a signed expiry", "localfb1:10001:+1900000000:" + std::string(64, 'a'), ErrorCode::Invalid},
      {"a space in the id", "localfb1:10 01:1900000000:" + std::string(64, 'a'), ErrorCode::Invalid},
  };
  for (const auto& c : cases) {
    auto verified = verifier.Verify(c.token);
    ASSERT_FALSE(verified) << c.what;
    EXPECT_EQ(verified.Err().Code, c.expected) << c.what << ": " << verified.ErrorText();
  }
}

// An empty key must fail at issuing and at checking alike. Parsing takes no key, so a genuine
// token still parses and the refusal comes from the check itself.
TEST(SocialTokenVerifier, WithoutAKeyNothingIsAccepted) {
  EXPECT_FALSE(protocol::IssueLocalFacebookToken("10001", Now + 60, ""));
  auto parsed = protocol::ParseLocalFacebookToken(Issue("10001"));
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(protocol::VerifyLocalFacebookToken(parsed.Value(), ""));
  auto refused = NoSocialTokenVerifier().Verify(Issue("10001"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Err().Code, ErrorCode::Unsupported);
  EXPECT_NE(refused.ErrorText().find("--social-token-key-file"), std::string::npos);
}

}  // namespace
}  // namespace rask::server
