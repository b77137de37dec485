/*
 * Compares the request builders' output with literal field lists, so a renamed, missing, added or
 * reordered field fails the test. Forms are flattened into name and value pairs first, and the
 * hashes are fixed constants instead of being recomputed with the code under test. Two smaller
 * tests cover the e-mail fallback of registration and the form container's own encoding and
 * lookup.
 */
#include <gtest/gtest.h>

#include "protocol/Fields.h"
#include "protocol/Requests.h"

namespace rask::protocol {
namespace {

// The hash constants below depend on this value and must be recomputed if it changes.
constexpr std::string_view Secret = "test-secret";
// MD5 of subject + "test-secret", computed with Python's hashlib.
constexpr const char* HashOfBob = "0bee401bd14cf678142c40e34392beff";
// The subject is the id written as decimal text, so a builder has to convert the number before
// hashing.
constexpr const char* HashOf7 = "ca9562d8469bda9150002ed65bb2a200";
constexpr const char* HashOfBobPw = "fa50d1b86d98505738af6207768e5d32";
constexpr const char* HashOfEmail = "bf39b7c24caa6b8df91e2d5684c1691b";  // "a@b.c"
constexpr const char* HashOf1 = "0a29e32ef2eaa14a486dc3b6c794e401";
constexpr const char* HashOfSecretAlone = "238d93080df800a286a72dd5820092b6";

using Fields = std::vector<std::pair<std::string, std::string>>;

// Copies the fields into plain pairs, keeping order and duplicates, so that one vector comparison
// covers names, values and sequence.
Fields Flatten(const Form& form) {
  Fields out;
  for (const auto& f : form.Fields()) {
    out.emplace_back(f.Name, f.Value);
  }
  return out;
}

TEST(Requests, EveryBuilderSendsItsFieldsInOrder) {
  // Email is left unset on purpose: the registration case below expects it to be sent as "none".
  // Kills, deaths and score are not set here either and must go out as "0".
  RegistrationData registration;
  registration.UserName = "bob";
  registration.NickName = "Bobby";
  registration.Password = "pw";
  registration.StartingCoins = 500;
  registration.MultiEmail = 0;
  registration.EmailVerification = 1;
  registration.ClientIp = "10.0.0.1";

  struct Case {
    const char* Name;
    Form Built;
    Fields Expected;
  };
  // The forms are not uniform, so none can serve as a model for another: the hash comes first in
  // some and last in others, and "typ" and "type" are different field names. The hash subject
  // varies too. Reset step 1 is hashed over the e-mail but step 2 over the name, and a coin
  // purchase without a data store expects HashOf1 although its name field is 7.
  const Case cases[] = {
      {"login", LoginForm("bob", "pw"), {{"name", "bob"}, {"password", "pw"}}},
      {"registration without e-mail",
       RegistrationForm(registration, Secret),
       {{"name", "bob"},
        {"nick", "Bobby"},
        {"password", "pw"},
        {"kills", "0"},
        {"deaths", "0"},
        {"score", "0"},
        {"coins", "500"},
        {"email", "none"},
        {"multiemail", "0"},
        {"emailVerification", "1"},
        {"uIP", "10.0.0.1"},
        {"hash", HashOfBobPw}}},
      {"reset step 1",
       ResetKeyRequestForm("bob", "a@b.c", "LS-ABCDEFGH", Secret),
       {{"name", "bob"}, {"email", "a@b.c"}, {"key", "LS-ABCDEFGH"}, {"step", "1"}, {"hash", HashOfEmail}}},
      {"reset step 2",
       PasswordResetForm("bob", "new", "LS-ABCDEFGH", Secret),
       {{"name", "bob"}, {"password", "new"}, {"key", "LS-ABCDEFGH"}, {"step", "2"}, {"hash", HashOfBob}}},
      {"password change",
       ChangePasswordForm(7, "old", "new", Secret),
       {{"id", "7"}, {"password", "old"}, {"newpassword", "new"}, {"hash", HashOf7}}},
      {"progress save",
       ProgressSaveForm("bob", 7, 4, 110, Secret),
       {{"kills", "7"},
        {"deaths", "4"},
        {"score", "110"},
        {"name", "bob"},
        {"typ", "1"},
        {"hash", HashOfBob}}},
      {"play time",
       PlayTimeForm("bob", 125, Secret),
       {{"playTime", "125"}, {"name", "bob"}, {"typ", "3"}, {"hash", HashOfBob}}},
      {"nick change",
       NickChangeForm("bob", "Bobby", Secret),
       {{"name", "bob"}, {"nick", "Bobby"}, {"typ", "4"}, {"hash", HashOfBob}}},
      {"coins set",
       CoinsSetForm(7, 150, Secret),
       {{"coins", "150"}, {"name", "7"}, {"typ", "6"}, {"hash", HashOf7}}},
      {"coin purchase without a data store",
       CoinPurchaseForm(std::nullopt, 7, "{}", Secret),
       {{"hash", HashOf1}, {"typ", "7"}, {"name", "7"}, {"data", "{}"}}},
      {"save value",
       SaveValueForm(7, 7, "meta", "{\"a\":1}", Secret),
       {{"hash", HashOf7}, {"typ", "8"}, {"name", "7"}, {"key", "meta"}, {"data", "{\"a\":1}"}}},
      {"ban list", BanListForm(), {{"typ", "0"}}},
      {"ban check", BanCheckForm("bob"), {{"typ", "1"}, {"name", "bob"}}},
      {"user check", UserCheckForm("bob"), {{"typ", "2"}, {"name", "bob"}}},
      {"ban user",
       BanUserForm("bob", "cheating", "10.0.0.1", Secret),
       {{"name", "bob"},
        {"reason", "cheating"},
        {"myIP", "10.0.0.1"},
        {"mBy", "Admin"},
        {"type", "1"},
        {"hash", HashOfBob}}},
      {"clan score",
       ClanScoreForm(12, 340, Secret),
       {{"type", "99"}, {"hash", HashOfSecretAlone}, {"clanID", "12"}, {"settings", "340"}}},
      {"support submit",
       SupportSubmitForm("bob", "Title", "Text", Secret),
       {{"hash", HashOfBob}, {"name", "bob"}, {"title", "Title"}, {"content", "Text"}, {"type", "1"}}},
      {"support check",
       SupportCheckForm("bob", Secret),
       {{"hash", HashOfBob}, {"name", "bob"}, {"type", "2"}}},
      {"support close",
       SupportCloseForm("bob", 42, Secret),
       {{"hash", HashOfBob}, {"name", "bob"}, {"id", "42"}, {"type", "5"}}},
      {"shop purchase",
       ShopPurchaseForm("bob", 7, 500, "0,3-0,5-", Secret),
       {{"hash", HashOfBob}, {"id", "7"}, {"name", "bob"}, {"coins", "500"}, {"line", "0,3-0,5-"}}},
  };
  for (const Case& c : cases) {
    // The case name is printed on failure, and EXPECT lets the remaining builders run.
    EXPECT_EQ(Flatten(c.Built), c.Expected) << c.Name;
  }
}

TEST(Requests, RegistrationKeepsAGivenEmail) {
  // Covers the other side of the "none" fallback: a given address must pass through unchanged.
  RegistrationData registration;
  registration.UserName = "bob";
  registration.Email = "bob@example.com";
  EXPECT_EQ(RegistrationForm(registration, Secret).Get(field::Email), "bob@example.com");
}

TEST(Form, EncodesInOrderAndReadsTheLastDuplicate) {
  Form form;
  // A space is written as %20, not as a plus, and the ampersand as %26 because a bare one would
  // start a new field. Encoding keeps both "name" fields, while lookup returns the later one,
  // "second".
  form.Add("name", "a b&c").Add("typ", 1).Add("name", "second");
  EXPECT_EQ(form.Encode(), "name=a%20b%26c&typ=1&name=second");
  EXPECT_EQ(form.Get("name"), "second");
  EXPECT_EQ(form.Get("typ"), "1");
  // An absent field gives no value, which callers can tell apart from an empty one.
  EXPECT_EQ(form.Get("missing"), std::nullopt);
}

}  // namespace
}  // namespace rask::protocol
