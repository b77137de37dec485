// Start-up handshake, registration, sign-in and the password flows.

#include <regex>

#include "HandlerFixture.h"
#include "protocol/InitReply.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"

namespace rask::server::test {
namespace {

using protocol::Form;

// Plays the client against the account scripts: the protocol builders make the forms, and the
// tests check the reply as well as the stored account or the mails in the outbox. Expected
// refusals come as a short code or a sentence in the body, while a wrong hash gives status 403 and
// a malformed sign-in form 400. Time is the fixture's now, moved by hand to let limits and keys
// run out. Steps inside a test build on each other, because failures, keys and mails add up, but
// each test starts with a fixture of its own.
class AccountScripts : public HandlerFixture {};

TEST_F(AccountScripts, InitAnswersTheCallersAddressAndTheStoredVersion) {
  auto reply = Get("/php/ke_Init.php", "198.51.100.4");
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Body, "198.51.100.4|1.2.3");
  ASSERT_TRUE(store->SetSetting(kSettingGameVersion, "2.0"));
  // The new version shows without a Rebuild, so the setting is read from the store after start-up.
  EXPECT_EQ(protocol::ParseInitReply(Get("/php/ke_Init.php").Body).Version, "2.0");
}

TEST_F(AccountScripts, UserLimitIsZeroUntilSet) {
  EXPECT_EQ(Get("/php/custom_UserLimit.php").Body, "0");
  ASSERT_TRUE(store->SetSetting(kSettingUserLimit, "1"));
  EXPECT_EQ(Get("/php/custom_UserLimit.php").Body, "1");
}

TEST_F(AccountScripts, RegistrationStoresServerChosenValuesAndSignInReturnsTheRecord) {
  protocol::RegistrationData data;
  data.UserName = "alice";
  data.NickName = "Ally";
  data.Password = "s3cret pass";
  data.StartingCoins = 999999;  // the client's wish is not taken
  data.Email = "alice@example.org";
  data.EmailVerification = 1;
  data.ClientIp = "10.9.9.9";  // nor its claimed address
  Form form = protocol::RegistrationForm(data, Secret);
  // Asserted, not just expected, because the rest of the test needs the account.
  ASSERT_EQ(Post("ke_RegisterWithEmail", form).Body, "success");

  const Account stored = MustFind("alice");
  EXPECT_EQ(stored.Coins, 500);
  EXPECT_EQ(stored.SavedIp, Peer);
  // The encoded hash contains a random salt, so only its scheme marker can be compared, not the
  // whole text.
  EXPECT_NE(stored.PasswordHash.find("$argon2id$"), std::string::npos);
  EXPECT_EQ(stored.PasswordHash.find("s3cret"), std::string::npos);

  auto login = Post("ke_Login", protocol::LoginForm("alice", "s3cret pass"));
  ASSERT_EQ(login.Status, 200);
  auto record = protocol::ParseUserRecord(login.Body);
  ASSERT_TRUE(record) << record.ErrorText() << " in " << login.Body;
  EXPECT_EQ(record.Value().LoginName, "alice");
  EXPECT_EQ(record.Value().NickName, "Ally");
  EXPECT_EQ(record.Value().ID, stored.Id);
  EXPECT_EQ(record.Value().Coins, 500);
  EXPECT_EQ(record.Value().ClanID, -1);
  EXPECT_EQ(record.Value().MetaDataJson, "");  // read as the metadata of a new record
}

// Bob is the account the others collide with; Register gave him the nick "bobNick". Each case
// breaks a single rule, so the expected answer points to that rule.
TEST_F(AccountScripts, RegistrationRefusals) {
  Register("bob", "pw", "bob@example.org");
  struct Case {
    const char* what;
    std::string name, nick, email;
    std::string expected;
  };
  // The nick with a NUL is built with an explicit length of 3, since a plain literal would end at
  // the NUL and pass as "C". The byte 0xff never occurs in valid UTF-8. The line break in the
  // e-mail would start a new header line in a mail.
  const std::vector<Case> cases = {
      {"same name", "bob", "B", "", "3"},
      {"nick taken", "carol", "bobNick", "", "3"},
      {"bad e-mail", "carol", "C", "not-an-address", "4"},
      {"header injection in e-mail", "carol", "C", "c@x.org\r\nBcc: all@x.org", "4"},
      {"e-mail taken (case-blind)", "carol", "C", "BOB@example.org", "5"},
      {"pipe in name", "ca|rol", "C", "", "Invalid user name"},
      {"slash in name", "ca/rol", "C", "", "Invalid user name"},
      {"line break in nick", "carol", "C\nfake", "", "Invalid nick name"},
      {"NUL in nick", "carol", std::string("C\0x", 3), "", "Invalid nick name"},
      {"invalid UTF-8 in nick", "carol", "C\xff", "", "Invalid nick name"},
  };
  for (const auto& c : cases) {
    protocol::RegistrationData data;
    data.UserName = c.name;
    data.NickName = c.nick;
    data.Password = "pw2";
    data.Email = c.email;
    data.EmailVerification = 1;
    const auto reply = Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret));
    // rfind with position 0 tests for a prefix, so one check covers the bare codes and the longer
    // sentences.
    EXPECT_EQ(reply.Body.rfind(c.expected, 0), 0u) << c.what << ": " << reply.Body;
  }
  // A taken nick is refused before a verification mail goes out.
  protocol::RegistrationData takenNick;
  takenNick.UserName = "dora";
  takenNick.NickName = "bobNick";
  takenNick.Password = "pw";
  takenNick.Email = "dora@example.org";
  // Zero asks for a verification mail, so one would go out here if the nick were checked too late.
  takenNick.EmailVerification = 0;
  const std::size_t mails = Outbox().size();
  EXPECT_EQ(Post("ke_RegisterWithEmail", protocol::RegistrationForm(takenNick, Secret)).Body, "3");
  EXPECT_EQ(Outbox().size(), mails);
  EXPECT_FALSE(store->FindAccountByName("dora").Value().has_value());

  // A SQL-looking name is just a name.
  Register("x'); DROP TABLE accounts;--", "pw");
  // Had the name been run as SQL, bob's row would be gone and this lookup would fail.
  EXPECT_EQ(MustFind("bob").Name, "bob");
}

TEST_F(AccountScripts, RegistrationWithAWrongHashChangesNothing) {
  protocol::RegistrationData data;
  data.UserName = "mallory";
  data.NickName = "M";
  data.Password = "pw";
  Form form = protocol::RegistrationForm(data, "another-secret");
  auto reply = Post("ke_RegisterWithEmail", form);
  EXPECT_EQ(reply.Status, 403);
  auto found = store->FindAccountByName("mallory");
  // Two layers: the lookup itself must succeed, and the optional inside it must be empty. Without
  // the first check a store error could pass for a missing account.
  ASSERT_TRUE(found);
  EXPECT_FALSE(found.Value().has_value());
}

TEST_F(AccountScripts, VerificationMailLinkActivatesTheAccountOnce) {
  protocol::RegistrationData data;
  data.UserName = "vera";
  data.NickName = "Vera";
  data.Password = "pw";
  data.Email = "vera@example.org";
  data.EmailVerification = 0;  // the client asks for verification
  ASSERT_EQ(Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "success");
  // The password is right, but until the link is opened sign-in answers 7.
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("vera", "pw")).Body, "7");

  // Kept in a variable because the match below holds iterators into the mail text; a temporary
  // would be gone before match[1] is read.
  const auto mails = Outbox();
  ASSERT_EQ(mails.size(), 1u);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(mails[0], match,
                                std::regex("http://game\\.test(/php/verify_email\\?token=[0-9a-f]+)")));
  // The group leaves out the host, as Get takes a path.
  const std::string link = match[1];
  EXPECT_EQ(Get(link).Status, 200);
  EXPECT_EQ(Get(link).Status, 404);  // single use
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("vera", "pw")).Body.rfind("success|vera|", 0), 0u);
}

TEST_F(AccountScripts, VerificationWithoutAnAddressIsRefused) {
  settings.EmailVerification = HandlerSettings::Verification::Always;
  // Changed settings take effect through Rebuild, so it must come before the request.
  Rebuild();
  protocol::RegistrationData data;
  data.UserName = "nomail";
  data.NickName = "N";
  data.Password = "pw";
  data.EmailVerification = 1;  // the client does not ask, the server insists
  // The same code as for a malformed address, because no mail could reach the player.
  EXPECT_EQ(Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "4");
}

TEST_F(AccountScripts, SignInCodesAndRateLimit) {
  Register("dave", "right");
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("nobody", "x")).Body, "1");
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("dave", "wrong")).Body, "2");
  // An empty password is a wrong one and counts as a failure; a missing field, as in the next
  // request, is a malformed form and does not.
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("dave", "")).Body, "2");
  EXPECT_EQ(Post("ke_Login", Form().Add("name", "dave")).Status, 400);
  EXPECT_EQ(Post("ke_Login", Form().Add("name", std::string(1000, 'a')).Add("password", "x")).Status, 400);

  // The fixture allows 5 failures per account per hour; 2 are used.
  for (int i = 0; i < 3; ++i) {
    // Three different addresses, so the failures add up per account: 2 + 3 reaches the limit of 5.
    EXPECT_EQ(Post("ke_Login", protocol::LoginForm("dave", "wrong"), "198.51.100." + std::to_string(i)).Body,
              "2");
  }
  // Even the right password is refused now. Dave has not signed in from this address before, so he
  // does not get the exception made for known addresses.
  const auto limited = Post("ke_Login", protocol::LoginForm("dave", "right"));
  EXPECT_EQ(limited.Body.find("success"), std::string::npos);
  EXPECT_NE(limited.Body.find("Too many"), std::string::npos);

  now += 3601;  // the window passes
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("dave", "right")).Body.rfind("success|dave|", 0), 0u);
}

TEST_F(AccountScripts, BannedAccountCannotSignIn) {
  Register("erin", "pw");
  ASSERT_TRUE(store->AddBan({"erin", "cheating", "1.2.3.4", "Admin", 0}));
  // The password is correct, so the ban alone stops the sign-in, and its reason is passed on to
  // the player.
  const auto reply = Post("ke_Login", protocol::LoginForm("erin", "pw"));
  EXPECT_EQ(reply.Body.find("success"), std::string::npos);
  EXPECT_NE(reply.Body.find("cheating"), std::string::npos);
}

// Returns the first reset key in the mail, or an empty string if there is none, so callers should
// check for empty before using it.
std::string KeyIn(const std::string& mail) {
  std::smatch match;
  return std::regex_search(mail, match, std::regex("LS-[A-Za-z0-9]{12}")) ? match[0].str() : std::string();
}

TEST_F(AccountScripts, PasswordResetKeyIsServerMadeSingleUseAndExpires) {
  Register("fay", "old", "fay@example.org");
  // Step 1 answers the same for a match, a wrong address and an unknown name.
  EXPECT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("fay", "other@example.org", "LS-client", Secret))
          .Body,
      "success");
  EXPECT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("ghost", "fay@example.org", "LS-client", Secret))
          .Body,
      "success");
  // Neither request sent a mail. The outbox shows the difference that the identical replies hide
  // from the caller.
  EXPECT_TRUE(Outbox().empty());
  // The address is compared without regard to case, so this one matches and sends the first mail.
  EXPECT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("fay", "FAY@example.org", "LS-client", Secret))
          .Body,
      "success");
  ASSERT_EQ(Outbox().size(), 1u);
  const std::string first = KeyIn(Outbox()[0]);
  ASSERT_FALSE(first.empty());

  // The key the client made up in step 1 is worthless.
  EXPECT_NE(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "new", "LS-client", Secret)).Body,
            "success");
  // A second request makes the first key invalid.
  ASSERT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("fay", "fay@example.org", "", Secret)).Body,
      "success");
  ASSERT_EQ(Outbox().size(), 2u);
  const std::string second = KeyIn(Outbox()[1]);
  EXPECT_NE(first, second);
  EXPECT_NE(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "new", first, Secret)).Body,
            "success");
  EXPECT_EQ(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "new", second, Secret)).Body,
            "success");
  // The key was used up by the successful reset just before.
  EXPECT_NE(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "newer", second, Secret)).Body,
            "success");
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("fay", "new")).Body.rfind("success|", 0), 0u);

  // 15 minutes later a key is dead.
  ASSERT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("fay", "fay@example.org", "", Secret)).Body,
      "success");
  const std::string third = KeyIn(Outbox().back());
  // 901 seconds, one more than the key's lifetime.
  now += 15 * 60 + 1;
  EXPECT_NE(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "late", third, Secret)).Body,
            "success");
  // Wrong hashes are refused in both steps.
  EXPECT_EQ(
      Post("ke_ResetPassword", protocol::ResetKeyRequestForm("fay", "fay@example.org", "", "bad")).Status,
      403);
  EXPECT_EQ(Post("ke_ResetPassword", protocol::PasswordResetForm("fay", "x", third, "bad")).Status, 403);
}

// The refusals come first on purpose: the change with "old" still succeeds after them, which shows
// that none of them touched the password. Code 2 means a wrong old password, 8 an unknown id.
TEST_F(AccountScripts, ChangePassword) {
  const auto id = Register("gus", "old");
  EXPECT_EQ(Post("ke_ChangePassword", protocol::ChangePasswordForm(id, "wrong", "new", Secret)).Body, "2");
  EXPECT_EQ(Post("ke_ChangePassword", protocol::ChangePasswordForm(id + 100, "old", "new", Secret)).Body,
            "8");
  EXPECT_EQ(Post("ke_ChangePassword", protocol::ChangePasswordForm(id, "old", "new", "bad")).Status, 403);
  EXPECT_EQ(Post("ke_ChangePassword", protocol::ChangePasswordForm(id, "old", "new", Secret)).Body,
            "success");
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("gus", "old")).Body, "2");
  EXPECT_EQ(Post("ke_Login", protocol::LoginForm("gus", "new")).Body.rfind("success|", 0), 0u);
}

}  // namespace
}  // namespace rask::server::test
