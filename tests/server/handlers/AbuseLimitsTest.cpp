// What an attacker holding the client's secret can do to other players
// through the account scripts: flood someone's inbox, lock the owner out,
// make the server hash for nothing.

#include <regex>

#include "HandlerFixture.h"
#include "protocol/Requests.h"

namespace rask::server::test {
namespace {

class AbuseLimits : public HandlerFixture {
 protected:
  HttpResponse RegisterWith(const std::string& name, const std::string& email,
                            const std::string& peer = Peer) {
    protocol::RegistrationData data;
    data.UserName = name;
    data.NickName = name;
    data.Password = "pw";
    data.Email = email;
    data.EmailVerification = email.empty() ? 1 : 0;  // a mailed confirmation where there is an address
    return Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret), peer);
  }
  bool SignsIn(const std::string& name, const std::string& password, const std::string& peer) {
    return Post("ke_Login", protocol::LoginForm(name, password), peer).Body.rfind("success|", 0) == 0;
  }
};

std::string KeyIn(const std::string& mail) {
  std::smatch match;
  return std::regex_search(mail, match, std::regex("LS-[A-Za-z0-9]{12}")) ? match[0].str() : std::string();
}

// Registrations under a taken address are refused and mail nobody; mails to
// one address stop at the hourly limit, and the caller is told so.
TEST_F(AbuseLimits, MailsGoOnlyForNewAccountsAndStopAtTheLimitPerRecipient) {
  ASSERT_EQ(RegisterWith("victim", "victim@example.org").Body, "success");
  ASSERT_EQ(Outbox().size(), 1u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(RegisterWith("bomb" + std::to_string(i), "Victim@example.org").Body, "5");
  }
  EXPECT_EQ(Outbox().size(), 1u) << "a refused registration mailed the address";

  // Reset keys share the allowance: 4 more mails this hour, then none.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Post("ke_ResetPassword",
                   protocol::ResetKeyRequestForm("victim", "victim@example.org", "", Secret), "198.51.100.1")
                  .Body,
              "success");
  }
  EXPECT_EQ(Outbox().size(), 5u);
  settings.AllowSharedEmail = true;
  Rebuild();
  protocol::RegistrationData shared;
  shared.UserName = "sharer";
  shared.NickName = "sharer";
  shared.Password = "pw";
  shared.Email = "victim@example.org";
  shared.MultiEmail = 1;
  shared.EmailVerification = 0;
  const auto refused = Post("ke_RegisterWithEmail", protocol::RegistrationForm(shared, Secret));
  EXPECT_NE(refused.Body.find("Too many mails"), std::string::npos) << refused.Body;
  EXPECT_FALSE(store->FindAccountByName("sharer").Value()) << "an account whose mail never went stays";
  now += 3601;
  EXPECT_EQ(Post("ke_RegisterWithEmail", protocol::RegistrationForm(shared, Secret)).Body, "success");
}

// A verification mail that cannot go takes its account back, so the player
// can register again once mail works.
TEST_F(AbuseLimits, AnUnsentVerificationMailLeavesNoAccountBehind) {
  std::filesystem::remove_all(folder / "outbox");
  std::ofstream(folder / "outbox") << "not a folder";
  EXPECT_EQ(RegisterWith("lena", "lena@example.org").Body, "6");
  EXPECT_FALSE(store->FindAccountByName("lena").Value());
  std::filesystem::remove(folder / "outbox");
  std::filesystem::create_directories(folder / "outbox");
  EXPECT_EQ(RegisterWith("lena", "lena@example.org").Body, "success");
  EXPECT_EQ(Outbox().size(), 1u);
}

// New accounts per address are limited; a returning player's registration
// (answered "name taken", after which the client signs in) is not counted.
TEST_F(AbuseLimits, RegistrationsPerAddressAreLimited) {
  settings.RegistrationsPerAddressPerHour = 2;
  Rebuild();
  EXPECT_EQ(RegisterWith("one", "").Body, "success");
  EXPECT_EQ(RegisterWith("two", "").Body, "success");
  const auto third = RegisterWith("three", "");
  EXPECT_NE(third.Body.find("Too many new accounts"), std::string::npos) << third.Body;
  EXPECT_EQ(RegisterWith("one", "").Body, "3");
  EXPECT_EQ(RegisterWith("three", "", "192.0.2.50").Body, "success") << "another address";
}

// The owner signed in from Peer before. Wrong passwords from everywhere else
// close the account to new addresses, yet the owner's correct password from
// their own address still opens it; so does a neighbour's behind a carrier
// address that failed at many other accounts.
TEST_F(AbuseLimits, TheOwnerSignsInDuringAGuessingAttack) {
  Register("owner", "right");
  ASSERT_TRUE(SignsIn("owner", "right", Peer));
  for (int i = 0; i < 100; ++i) {
    Post("ke_Login", protocol::LoginForm("owner", "guess" + std::to_string(i)),
         "198.51.100." + std::to_string(i % 20));
  }
  EXPECT_FALSE(SignsIn("owner", "right", "192.0.2.99")) << "closed to addresses it does not know";
  EXPECT_TRUE(SignsIn("owner", "right", Peer));

  // 50 failures from one carrier address at other names use up its limit...
  Register("neighbour", "pw");
  ASSERT_TRUE(SignsIn("neighbour", "pw", "100.64.0.1"));
  for (int i = 0; i < 50; ++i)
    Post("ke_Login", protocol::LoginForm("x" + std::to_string(i), "no"), "100.64.0.1");
  Register("newcomer", "pw");
  EXPECT_FALSE(SignsIn("newcomer", "pw", "100.64.0.1"));
  EXPECT_TRUE(SignsIn("neighbour", "pw", "100.64.0.1")) << "...but not for accounts signed in from it";
}

// Wrong reset keys from one address close that address only: the owner's
// genuine key still works, and so does a fresh key asked for afterwards.
TEST_F(AbuseLimits, WrongResetKeysDoNotBlockTheGenuineKey) {
  Register("kim", "old", "kim@example.org");
  ASSERT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("kim", "kim@example.org", "", Secret)).Body,
      "success");
  const std::string key = KeyIn(Outbox().back());
  ASSERT_FALSE(key.empty());
  for (int i = 0; i < 25; ++i) {
    Post("ke_ResetPassword",
         protocol::PasswordResetForm("kim", "evil", "LS-wrong" + std::to_string(i), Secret), "198.51.100.7");
  }
  EXPECT_NE(Post("ke_ResetPassword", protocol::PasswordResetForm("kim", "evil", key, Secret), "198.51.100.7")
                .Body.find("Too many"),
            std::string::npos);
  EXPECT_EQ(Post("ke_ResetPassword", protocol::PasswordResetForm("kim", "new", key, Secret)).Body, "success");
  EXPECT_TRUE(SignsIn("kim", "new", Peer));
}

// Requests that would make the server hash for nothing (a password change
// for unknown ids, step 2 for unknown names) count against the caller's
// address and are refused once it is used up.
TEST_F(AbuseLimits, UnknownIdsAndNamesCountAgainstTheAddress) {
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(
        Post("ke_ChangePassword", protocol::ChangePasswordForm(1000 + i, "x", "y", Secret), "198.51.100.8")
            .Body,
        "8");
  }
  EXPECT_NE(Post("ke_ChangePassword", protocol::ChangePasswordForm(2000, "x", "y", Secret), "198.51.100.8")
                .Body.find("Too many"),
            std::string::npos);
  for (int i = 0; i < 20; ++i) {
    Post("ke_ResetPassword", protocol::PasswordResetForm("ghost", "new", "LS-x", Secret), "198.51.100.9");
  }
  EXPECT_NE(
      Post("ke_ResetPassword", protocol::PasswordResetForm("ghost", "new", "LS-x", Secret), "198.51.100.9")
          .Body.find("Too many"),
      std::string::npos);
}

}  // namespace
}  // namespace rask::server::test
