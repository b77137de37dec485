// The framework's account panels against a recording login scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/framework/panels/LoginSceneHost.h"
#include "platform/framework/panels/ke_ChangePasswordPanel.h"
#include "platform/framework/panels/ke_ResetPasswordPanel.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "platform/framework/panels/ke_SignUpPanel.h"

namespace rask {
namespace {

// Records what the panels ask of the login scene.
class RecordingHost : public engine::Component, public LoginSceneHost {
 public:
  // Each entry is the method name and its arguments joined by single spaces, so comparing the
  // whole vector checks which calls were made, their order and their arguments in one go.
  std::vector<std::string> calls;
  // Only the latest SetLogText survives here. It is kept out of calls, so a status message never
  // shows up in a comparison of the recorded calls.
  std::string status;
  void Login(const std::string& user, const std::string& pass) override {
    calls.push_back("Login " + user + " " + pass);
  }
  void SinUp(const std::string& user, const std::string& nick, const std::string& pass,
             const std::string& email) override {
    calls.push_back("SinUp " + user + " " + nick + " " + pass + " " + email);
  }
  void RequestNewPassword(const std::string& user, const std::string& email) override {
    calls.push_back("RequestNewPassword " + user + " " + email);
  }
  void ResetPassword(const std::string& user, const std::string& pass, const std::string& key) override {
    calls.push_back("ResetPassword " + user + " " + pass + " " + key);
  }
  void ChangePassword(const std::string& pass, const std::string& newpass) override {
    calls.push_back("ChangePassword " + pass + " " + newpass);
  }
  void ChangePanel(int id) override { calls.push_back("ChangePanel " + std::to_string(id)); }
  void SetLogText(const std::string& text) override { status = text; }

  // The rules of the shipped account settings.
  std::optional<SignUpRules> rules = SignUpRules{true, 5, true};
  // Stands in for a stored user name: a test can preset it, and RememberUserName overwrites it.
  std::string remembered;
  // A test that resets rules makes this return nullopt, which is the case of having no account
  // settings at all.
  std::optional<SignUpRules> GetSignUpRules() override { return rules; }
  // The search is case-sensitive and matches anywhere in the name, so xXSHITXx is caught by its
  // middle letters.
  bool IsFilteredName(const std::string& user) override { return user.find("SHIT") != std::string::npos; }
  std::string RememberedUserName() override { return remembered; }
  void RememberUserName(const std::string& user) override { remembered = user; }
};

class Panels : public ::testing::Test {
 protected:
  // The order matters: the scope is built on the engine, and the host component needs a game
  // object that the engine creates.
  void SetUp() override {
    game = std::make_unique<engine::Engine>(engine::EngineConfig{});
    scope = std::make_unique<engine::Engine::Scope>(*game);
    host = &game->CreateGameObject("Login").AddComponent<RecordingHost>();
  }
  // Ends the scope while the engine it was built from still exists.
  void TearDown() override { scope.reset(); }

  // Each call makes a new object, so reusing a name such as "User" in every round of a loop yields
  // a separate field rather than changing an earlier one.
  engine::ui::InputField& Field(const char* name, const std::string& text) {
    auto& field = game->CreateGameObject(name).AddComponent<engine::ui::InputField>();
    field.SetText(text);
    return field;
  }
  // The panel becomes a child of the host's object. No test passes the host to a panel, so this
  // parent link is the only tie set up between the two.
  template <class T>
  T& Panel() {
    return game->CreateGameObject("Panel", &host->GetGameObject()).AddComponent<T>();
  }

  // Declared before scope, so even without TearDown the reverse order of destruction would end the
  // scope first.
  std::unique_ptr<engine::Engine> game;
  std::unique_ptr<engine::Engine::Scope> scope;
  RecordingHost* host = nullptr;
};

TEST_F(Panels, SignUpChecksItsFieldsBeforeRegistering) {
  const std::string fourKeys = "\xF0\x9F\x94\x91\xF0\x9F\x94\x91\xF0\x9F\x94\x91\xF0\x9F\x94\x91";
  struct Case {
    std::string user, nick, pass, confirm, email;
    std::string refusal;  // empty: registers
  };
  // Apart from the good rows, each row breaks one rule. The limit is inclusive: with a minimum of
  // 5, "abcd" is refused and "abcde" registers. The accented password with "!" has five characters
  // in seven bytes and also registers.
  const std::vector<Case> cases = {
      {"carol", "Carol", "secret1", "secret1", "carol@example.com", ""},
      {"", "Carol", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"carol", "", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"carol", "Carol", "", "", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"xXSHITXx", "Carol", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::FilteredNameMessage},
      {"carol", "Carol", "abcd", "abcd", "carol@example.com", "The password needs at least 5 characters."},
      {"carol", "Carol", "abcde", "abcde", "carol@example.com", ""},
      // Characters, not bytes: four letters in six bytes, four emoji in sixteen.
      {"carol", "Carol", "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9s", "carol@example.com",
       "The password needs at least 5 characters."},
      {"carol", "Carol", fourKeys, fourKeys, "carol@example.com",
       "The password needs at least 5 characters."},
      {"carol", "Carol", "\xC3\xA9t\xC3\xA9s!", "\xC3\xA9t\xC3\xA9s!", "carol@example.com", ""},
      {"carol", "Carol", "secret1", "secret2", "carol@example.com", ke_SignUpPanel::PasswordsDifferMessage},
      {"carol", "Carol", "secret1", "secret1", "", ke_SignUpPanel::EmailRequiredMessage},
  };
  // Every case gets a new panel and new fields, and the recorder is cleared, so a refusal left
  // over from one row cannot satisfy the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + "/" + c.pass + "/" + c.email);
    host->calls.clear();
    host->status.clear();
    auto& panel = Panel<ke_SignUpPanel>();
    panel.UserNameInput = &Field("User", c.user);
    panel.NickNameInput = &Field("Nick", c.nick);
    panel.PasswordInput = &Field("Pass", c.pass);
    panel.ConfirmPasswordInput = &Field("Confirm", c.confirm);
    panel.EmailInput = &Field("Email", c.email);
    // An empty refusal stands for three expectations: SignUp returns true, the status line stays
    // empty, and exactly one SinUp call is recorded.
    EXPECT_EQ(panel.SignUp(), c.refusal.empty());
    EXPECT_EQ(host->status, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(host->calls,
                std::vector<std::string>{"SinUp " + c.user + " " + c.nick + " " + c.pass + " " + c.email});
    } else {
      // A refused sign-up must stop in the panel; even a single call to the host fails the row.
      EXPECT_TRUE(host->calls.empty());
    }
  }
}

TEST_F(Panels, SignUpFollowsTheRules) {
  // The opposite of the recorder's defaults: no name filter, a minimum of 8 instead of 5, and no
  // e-mail required.
  host->rules = SignUpRules{false, 8, false};
  auto& panel = Panel<ke_SignUpPanel>();
  panel.UserNameInput = &Field("User", "shitake");
  panel.NickNameInput = &Field("Nick", "Mushroom");
  // Seven characters, one short of the limit. ConfirmPasswordInput is left unset in this test, so
  // the panel has to cope without that field.
  panel.PasswordInput = &Field("Pass", "1234567");
  panel.EmailInput = &Field("Email", "");
  EXPECT_FALSE(panel.SignUp());
  EXPECT_EQ(host->status, "The password needs at least 8 characters.");
  // The same panel is asked again after only the text changed, so SignUp has to read its fields at
  // the time of the call.
  panel.PasswordInput->SetText("12345678");
  EXPECT_TRUE(panel.SignUp()) << "no filter, no e-mail needed, no confirmation field";

  // The fields still hold values that were accepted a moment ago, so the refusal can only come
  // from the missing rules.
  host->rules.reset();
  EXPECT_FALSE(panel.SignUp()) << "no account settings: nothing to register with";
}

TEST_F(Panels, SignInRefusesEmptyFields) {
  auto& panel = Panel<ke_SignInPanel>();
  EXPECT_FALSE(panel.SignIn("", "pw"));
  EXPECT_FALSE(panel.SignIn("alice", ""));
  EXPECT_EQ(host->status, ke_SignInPanel::EmptyFieldsMessage);
  // One empty field is enough to refuse, and neither attempt above may have reached the host.
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(panel.SignIn("alice", "pw"));
  EXPECT_EQ(host->calls, std::vector<std::string>{"Login alice pw"});
}

TEST_F(Panels, SignInFillsInAndKeepsTheRememberedName) {
  // Has to be set before the frame below runs, because that is when the panel picks the name up.
  host->remembered = "alice";
  auto& panel = Panel<ke_SignInPanel>();
  panel.UserNameInput = &Field("User", "");
  panel.PasswordInput = &Field("Pass", "");
  panel.RememberToggle = &game->CreateGameObject("Remember").AddComponent<engine::ui::Toggle>();
  // The frame runs with the test's own scope closed; a new one is opened afterwards for the direct
  // calls that follow.
  scope.reset();
  game->Step(1.0F / 60.0F);
  scope = std::make_unique<engine::Engine::Scope>(*game);
  EXPECT_EQ(panel.UserNameInput->GetText(), "alice");
  EXPECT_TRUE(panel.RememberMe());

  // The two spellings differ on purpose: SignIn gets "Bob" and SetUserInfo gets "bob".
  // SignedInUser takes the second, while the remembered name takes the first.
  EXPECT_TRUE(panel.SignIn("Bob", "pw"));
  panel.SetUserInfo("bob");
  EXPECT_EQ(panel.SignedInUser, "bob");
  EXPECT_EQ(host->remembered, "Bob") << "the name as typed is what the field shows next time";

  // With the toggle off, "carol" is not stored, but the older "Bob" is not erased either.
  panel.RememberToggle->SetIsOn(false);
  panel.SetUserInfo("carol");
  EXPECT_EQ(host->remembered, "Bob") << "toggle off: nothing kept";
  panel.ClearFields();
  EXPECT_EQ(panel.SignedInUser, "");
  EXPECT_EQ(panel.UserNameInput->GetText(), "");
}

TEST_F(Panels, ResetAndChangePanelsHandTheTypedValuesOn) {
  auto& reset = Panel<ke_ResetPasswordPanel>();
  EXPECT_FALSE(reset.RequestKey("alice", ""));
  EXPECT_EQ(host->status, ke_ResetPasswordPanel::MissingRequestFieldsMessage);
  EXPECT_TRUE(reset.RequestKey("alice", "alice@example.com"));
  // Reset is given the key, the password and its confirmation, but no user name. The "alice" in
  // the recorded ResetPassword call comes from the RequestKey call before it, so the two steps
  // must run in this order on the same panel.
  EXPECT_TRUE(reset.Reset("LS-abc", "newpass", "newpass"));
  EXPECT_EQ(host->status, "") << "the status line is cleared before step 2";

  auto& change = Panel<ke_ChangePasswordPanel>();
  change.Open();
  EXPECT_FALSE(change.Change("old", "new1", "new2"));
  EXPECT_EQ(host->status, ke_ChangePasswordPanel::PasswordsDifferMessage);
  EXPECT_FALSE(change.Change("", "new1", "new1"));
  EXPECT_TRUE(change.Change("old", "new1", "new1"));
  // The three refused calls, one RequestKey and two Change, leave no trace here; only accepted
  // steps reach the host.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"RequestNewPassword alice alice@example.com",
                                                   "ResetPassword alice newpass LS-abc", "ChangePanel 5",
                                                   "ChangePassword old new1"}));
}

}  // namespace
}  // namespace rask
