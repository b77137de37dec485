// Registration and sign-in with a Facebook access token: the account belongs
// to the Facebook user the token names, nobody else opens it, and nobody
// takes its address.

#include "HandlerFixture.h"
#include "protocol/LocalFacebookToken.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "server/store/SqliteDatabase.h"

namespace rask::server::test {
namespace {

using protocol::Form;

// What every account of the social sign-in was given, and what the client
// still sends in the password field.
constexpr const char* SharedPassword = "the-shared-social-password";

// Registers and signs in accounts through the same two scripts that password accounts use, but
// with a locally issued Facebook token in the form. Token makes the token, Registration and SignIn
// put it into a form, and SignedInAs turns the reply into a login name that can be compared. The
// tests then look into the store to see which Facebook id an account carries and that refused
// requests left nothing behind. SetUp raises the sign-in limits first, because several tests fail
// on purpose many times against one account.
class SocialSignIn : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    // Room for the refusals each test lines up against one account.
    server.limiter = std::make_unique<SignInLimiter>(*store, SignInLimits{100, 100, 3600});
    Rebuild();
  }

  // The token expires at now + lifetime, so a lifetime of 0 gives one that has run out already.
  // Another key gives a token whose signature the server can't confirm. If issuing fails, the test
  // is marked failed and an empty token is returned.
  std::string Token(const std::string& facebookId, std::int64_t lifetime = 600,
                    const std::string& key = SocialTokenKey) {
    auto token = protocol::IssueLocalFacebookToken(facebookId, now + lifetime, key);
    EXPECT_TRUE(token) << token.ErrorText();
    return token ? token.Value() : std::string();
  }
  // The address doubles as the login name. The shared password goes along too, although the token
  // is what identifies the user.
  Form Registration(const std::string& email, const std::string& nick, const std::string& token,
                    std::int32_t multiEmail = 0) {
    protocol::RegistrationData data;
    data.UserName = email;
    data.NickName = nick;
    data.Password = SharedPassword;
    data.Email = email;
    data.MultiEmail = multiEmail;
    data.EmailVerification = 1;
    return protocol::SocialRegistrationForm(data, token, Secret);
  }
  // Returns the raw body: a user record on success, otherwise a code such as "2" or a text.
  std::string SignIn(const std::string& name, const std::string& token) {
    return Post("ke_Login", protocol::SocialLoginForm(name, SharedPassword, token)).Body;
  }
  // The login name of a sign-in reply, or the reply when it is no record.
  static std::string SignedInAs(const std::string& reply) {
    // A reply that doesn't parse as a record is passed through, so one expected column can hold a
    // login name or a refusal code.
    auto record = protocol::ParseUserRecord(reply);
    return record ? record.Value().LoginName : reply;
  }
};

TEST_F(SocialSignIn, AFacebookAccountOpensWithItsUsersTokenOnly) {
  ASSERT_EQ(Post("ke_RegisterWithEmail", Registration("ada@example.com", "Ada", Token("10001"))).Body,
            "success");
  const Account ada = MustFind("ada@example.com");
  EXPECT_EQ(ada.FacebookId, "10001");
  // The password field was sent at registration, yet the hash that was stored doesn't match it.
  // Otherwise anyone who knows the shared password could open the account.
  EXPECT_FALSE(server.hasher->Verify(ada.PasswordHash, SharedPassword))
      << "the shared password opens nothing";

  struct Case {
    const char* what;
    std::string reply;
    std::string expected;
  };
  // The requests run in the order of the rows while the table is built; the loop below only
  // compares. The token decides, not the name: user 10001 gets Ada's account even as "whoever".
  // User 10002, who has no account, gets "2" for a name that exists and "1" for one that doesn't.
  const std::vector<Case> cases = {
      {"its user's token", SignIn("ada@example.com", Token("10001")), "ada@example.com"},
      {"its user's token under another name", SignIn("whoever", Token("10001")), "ada@example.com"},
      {"the shared password without a token",
       Post("ke_Login", protocol::LoginForm("ada@example.com", SharedPassword)).Body, "2"},
      {"a token signed with another key", SignIn("ada@example.com", Token("10001", 600, "forged")), "2"},
      {"another Facebook user's token", SignIn("ada@example.com", Token("10002")), "2"},
      {"an expired token", SignIn("ada@example.com", Token("10001", 0)), "2"},
      {"no token at all in the field", SignIn("ada@example.com", ""), "2"},
      {"an oversized token", SignIn("ada@example.com", std::string(4096, 'a')), "2"},
      {"another user's token for a name nobody has", SignIn("nobody@example.com", Token("10002")), "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignedInAs(c.reply), c.expected) << c.what;

  // The player comes back: registered already, signed in by the token.
  EXPECT_EQ(Post("ke_RegisterWithEmail", Registration("ada@example.com", "Ada", Token("10001"))).Body, "3");
  EXPECT_EQ(SignedInAs(SignIn("ada@example.com", Token("10001"))), "ada@example.com");
}

TEST_F(SocialSignIn, AFacebookNameThatIsAlreadySomeonesNickGetsTheFirstFreeOne) {
  Register("ada", "adas-own-password");  // nick "adaNick"
  struct Case {
    const char* email;
    std::string nick, facebookId, expected;
  };
  // Rows depend on the ones before: "adaNick 3" comes about because the first row took "adaNick
  // 2". In the fourth row 29 + 2 + 1 bytes make exactly 32, so the nick stays whole. In the fifth,
  // " 2" leaves 30 bytes for the name; a cut there would split the two-byte character, so it goes
  // entirely and 29 bytes remain before the suffix.
  const std::vector<Case> cases = {
      {"a1@example.com", "adaNick", "20001", "adaNick 2"},
      {"a2@example.com", "adaNick", "20002", "adaNick 3"},
      {"a3@example.com", "Grace", "20003", "Grace"},
      // Cut to fit 32 bytes, never inside a character.
      {"a4@example.com", std::string(29, 'x') + "\xc3\xa9y", "20004", std::string(29, 'x') + "\xc3\xa9y"},
      {"a5@example.com", std::string(29, 'x') + "\xc3\xa9y", "20005", std::string(29, 'x') + " 2"},
  };
  // Registration must succeed before the nick is looked up, hence the assertion that ends the
  // test.
  for (const auto& c : cases) {
    ASSERT_EQ(Post("ke_RegisterWithEmail", Registration(c.email, c.nick, Token(c.facebookId))).Body,
              "success")
        << c.email;
    EXPECT_EQ(MustFind(c.email).Nick, c.expected) << c.email;
  }
  // A password registration under a taken nick is still answered with code 3.
  protocol::RegistrationData plain;
  // No token here: the suffix is given to Facebook names, while a player who chooses a nick is
  // told that it is taken.
  plain.UserName = "carol";
  plain.NickName = "adaNick";
  plain.Password = "carols-password";
  plain.EmailVerification = 1;
  EXPECT_EQ(Post("ke_RegisterWithEmail", protocol::RegistrationForm(plain, Secret)).Body, "3");
}

TEST_F(SocialSignIn, NobodyElseTakesAFacebookUsersAddress) {
  ASSERT_EQ(Post("ke_RegisterWithEmail", Registration("ada@example.com", "Ada", Token("10001"))).Body,
            "success");
  Register("bob@example.com", "bobs-own-password", "bob@example.com");
  // Sharing is allowed by the server here and asked for by the form through MultiEmail, so a
  // refusal can only come from the address being a Facebook user's.
  settings.AllowSharedEmail = true;
  Rebuild();

  protocol::RegistrationData plain;
  plain.UserName = "ada2";
  plain.NickName = "Ada2";
  plain.Password = SharedPassword;
  // Capitals on purpose: the address must count as Ada's however it is written.
  plain.Email = "ADA@example.com";
  plain.MultiEmail = 1;
  plain.EmailVerification = 1;
  struct Case {
    const char* what;
    Form form;
    std::string expected;
  };
  // The forms are made here and posted in the loop. The expected text is searched for within the
  // reply, since a forged token is answered with a sentence and the other rows with a code.
  const std::vector<Case> cases = {
      {"another Facebook user under her name", Registration("ada@example.com", "Eve", Token("66666")), "5"},
      {"a password's account at her address, sharing allowed", protocol::RegistrationForm(plain, Secret),
       "5"},
      {"a forged token", Registration("eve@example.com", "Eve", Token("66666", 600, "forged")),
       "could not be confirmed"},
      {"a Facebook user under a password's account", Registration("bob@example.com", "Bob", Token("20002")),
       "5"},
  };
  for (const auto& c : cases) {
    const std::string reply = Post("ke_RegisterWithEmail", c.form).Body;
    EXPECT_NE(reply.find(c.expected), std::string::npos) << c.what << ": " << reply;
  }
  // Refused registrations must leave no trace: no account under the new name, none for the
  // Facebook user, and no Facebook id on Bob's account, whose own password still opens it.
  EXPECT_FALSE(store->FindAccountByName("ada2").Value().has_value());
  EXPECT_FALSE(store->FindAccountByFacebookId("66666").Value().has_value());
  EXPECT_TRUE(MustFind("bob@example.com").FacebookId.empty());
  EXPECT_EQ(SignedInAs(Post("ke_Login", protocol::LoginForm("bob@example.com", "bobs-own-password")).Body),
            "bob@example.com");
}

TEST_F(SocialSignIn, AnAccountOfTheOldSocialSignInIsClaimedOnceWithItsPassword) {
  // As the migration finds them: named by the address, the shared password.
  Register("cyd@example.com", SharedPassword, "cyd@example.com");
  Register("dee@example.com", SharedPassword, "dee@example.com");
  {
    // Opens the fixture's database file directly to set the flag. The update has no condition, so
    // both accounts become claimable; only one of them is claimed below.
    auto db = sql::OpenSqlite(sql::SqliteOptions{(folder / "rask.db").string()});
    ASSERT_TRUE(db) << db.ErrorText();
    ASSERT_TRUE(db.Value()->WriteOne("UPDATE accounts SET facebook_claimable = 1", {}));
  }
  // Through registration (code 3) to the sign-in that claims it.
  EXPECT_EQ(Post("ke_RegisterWithEmail", Registration("cyd@example.com", "Cyd", Token("30003"))).Body, "3");
  // A genuine token isn't enough for a claim, the old password must match too. This failed try
  // also claims nothing, as the next sign-in still succeeds.
  EXPECT_EQ(Post("ke_Login", protocol::SocialLoginForm("cyd@example.com", "not-it", Token("30003"))).Body,
            "2");
  // Token and old password together bind the account to Facebook user 30003.
  EXPECT_EQ(SignedInAs(SignIn("cyd@example.com", Token("30003"))), "cyd@example.com");
  EXPECT_EQ(MustFind("cyd@example.com").FacebookId, "30003");

  EXPECT_EQ(SignIn("cyd@example.com", Token("40004")), "2") << "claimed for good";
  // Once claimed, the account no longer opens with the password alone, even the right one.
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("cyd@example.com", SharedPassword)).Body, "2");
  EXPECT_EQ(SignedInAs(SignIn("dee@example.com", Token("30003"))), "cyd@example.com")
      << "a Facebook user has one account, whatever name comes with the token";
  // The sign-in above sent Dee's name and her right password, but user 30003 already had an
  // account, so hers wasn't claimed.
  EXPECT_TRUE(MustFind("dee@example.com").FacebookClaimable);
  EXPECT_EQ(SignedInAs(Post("ke_Login", protocol::LoginForm("dee@example.com", SharedPassword)).Body),
            "dee@example.com")
      << "unclaimed, it is still an account of a password";
}

TEST_F(SocialSignIn, WithoutATokenKeyFacebookIsRefusedAndPasswordsStillWork) {
  // Token still issues well-formed tokens; it is the server that has nothing to check them with
  // now.
  server.socialTokens = std::make_unique<NoSocialTokenVerifier>();
  Rebuild();
  for (const std::string& reply :
       {Post("ke_RegisterWithEmail", Registration("ada@example.com", "Ada", Token("10001"))).Body,
        SignIn("ada@example.com", Token("10001"))}) {
    EXPECT_NE(reply.find("not available"), std::string::npos) << reply;
  }
  // The registration was turned away before an account was made.
  EXPECT_FALSE(store->FindAccountByName("ada@example.com").Value().has_value());
  Register("erin", "pw");
  EXPECT_EQ(SignedInAs(Post("ke_Login", protocol::LoginForm("erin", "pw")).Body), "erin");
}

}  // namespace
}  // namespace rask::server::test
