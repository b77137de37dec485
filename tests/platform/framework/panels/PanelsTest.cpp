// The framework's account panels against a recording login scene, and the
// clan record's basic-information fetch against the fake HTTP client.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/ke_LoginProDataBase.h"
#include "platform/crypto/Crypto.h"
#include "platform/engine/Engine.h"
#include "platform/framework/panels/LoginSceneHost.h"
#include "platform/framework/panels/ke_ChangePasswordPanel.h"
#include "platform/framework/panels/ke_ClanRecord.h"
#include "platform/framework/panels/ke_ResetPasswordPanel.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "platform/framework/panels/ke_SignUpPanel.h"
#include "platform/net/FakeHttpClient.h"

namespace rask {
namespace {

constexpr const char* Secret = "panel-test-secret";

// Records what the panels ask of the login scene.
class RecordingHost : public engine::Component, public LoginSceneHost {
 public:
  std::vector<std::string> calls;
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
};

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    const char* root = std::getenv("RASK_SOURCE_DIR");
    config.ContentFolder = std::string(root != nullptr ? root : ".") + "/content";
    config.Http = http;
    game = std::make_unique<engine::Engine>(std::move(config));
    ke_LoginProDataBase::SetDeployment(*game, {std::string("http://game.test/php/"), std::string(Secret)});
    scope = std::make_unique<engine::Engine::Scope>(*game);
    host = &game->CreateGameObject("Login").AddComponent<RecordingHost>();
  }
  void TearDown() override { scope.reset(); }

  engine::ui::InputField& Field(const char* name, const std::string& text) {
    auto& field = game->CreateGameObject(name).AddComponent<engine::ui::InputField>();
    field.SetText(text);
    return field;
  }
  template <class T>
  T& Panel() {
    return game->CreateGameObject("Panel", &host->GetGameObject()).AddComponent<T>();
  }

  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  std::unique_ptr<engine::Engine> game;
  std::unique_ptr<engine::Engine::Scope> scope;
  RecordingHost* host = nullptr;
};

TEST_F(Panels, SignUpChecksItsFieldsBeforeRegistering) {
  struct Case {
    std::string user, nick, pass, confirm, email;
    std::string refusal;  // empty: registers
  };
  const std::vector<Case> cases = {
      {"carol", "Carol", "secret1", "secret1", "carol@example.com", ""},
      {"", "Carol", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"carol", "", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"carol", "Carol", "", "", "carol@example.com", ke_SignUpPanel::EmptyFieldsMessage},
      {"xXSHITXx", "Carol", "secret1", "secret1", "carol@example.com", ke_SignUpPanel::FilteredNameMessage},
      {"carol", "Carol", "abcd", "abcd", "carol@example.com", "The password needs at least 5 characters."},
      {"carol", "Carol", "abcde", "abcde", "carol@example.com", ""},
      {"carol", "Carol", "secret1", "secret2", "carol@example.com", ke_SignUpPanel::PasswordsDifferMessage},
      {"carol", "Carol", "secret1", "secret1", "", ke_SignUpPanel::EmailRequiredMessage},
  };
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
    EXPECT_EQ(panel.SignUp(), c.refusal.empty());
    EXPECT_EQ(host->status, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(host->calls,
                std::vector<std::string>{"SinUp " + c.user + " " + c.nick + " " + c.pass + " " + c.email});
    } else {
      EXPECT_TRUE(host->calls.empty());
    }
  }
}

TEST_F(Panels, SignUpFollowsTheSettings) {
  ke_LoginProDataBase& settings = *ke_LoginProDataBase::Instance();
  settings.FilterUserNames = false;
  settings.RequiredEmailVerification = false;
  settings.MinPasswordLenght = 8;
  auto& panel = Panel<ke_SignUpPanel>();
  panel.UserNameInput = &Field("User", "shitake");
  panel.NickNameInput = &Field("Nick", "Mushroom");
  panel.PasswordInput = &Field("Pass", "1234567");
  panel.EmailInput = &Field("Email", "");
  EXPECT_FALSE(panel.SignUp());
  EXPECT_EQ(host->status, "The password needs at least 8 characters.");
  panel.PasswordInput->SetText("12345678");
  EXPECT_TRUE(panel.SignUp()) << "no filter, no e-mail needed, no confirmation field";
}

TEST_F(Panels, SignInRefusesEmptyFields) {
  auto& panel = Panel<ke_SignInPanel>();
  EXPECT_FALSE(panel.SignIn("", "pw"));
  EXPECT_FALSE(panel.SignIn("alice", ""));
  EXPECT_EQ(host->status, ke_SignInPanel::EmptyFieldsMessage);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(panel.SignIn("alice", "pw"));
  EXPECT_EQ(host->calls, std::vector<std::string>{"Login alice pw"});
}

TEST_F(Panels, ResetAndChangePanelsHandTheTypedValuesOn) {
  auto& reset = Panel<ke_ResetPasswordPanel>();
  EXPECT_FALSE(reset.RequestKey("alice", ""));
  EXPECT_EQ(host->status, ke_ResetPasswordPanel::MissingRequestFieldsMessage);
  EXPECT_TRUE(reset.RequestKey("alice", "alice@example.com"));
  EXPECT_TRUE(reset.Reset("LS-abc", "newpass", "newpass"));
  EXPECT_EQ(host->status, "") << "the status line is cleared before step 2";

  auto& change = Panel<ke_ChangePasswordPanel>();
  change.Open();
  EXPECT_FALSE(change.Change("old", "new1", "new2"));
  EXPECT_EQ(host->status, ke_ChangePasswordPanel::PasswordsDifferMessage);
  EXPECT_FALSE(change.Change("", "new1", "new1"));
  EXPECT_TRUE(change.Change("old", "new1", "new1"));
  EXPECT_EQ(host->calls, (std::vector<std::string>{"RequestNewPassword alice alice@example.com",
                                                   "ResetPassword alice newpass LS-abc", "ChangePanel 5",
                                                   "ChangePassword old new1"}));
}

class ClanRecordFetch : public Panels {
 protected:
  // Runs the fetch on a component and reports whether it has finished.
  engine::TaskHandle Fetch(std::int32_t accountId) {
    return host->StartTask(ke_ClanRecord::Of(*game).GetClanBasicInfo(accountId));
  }
  void Step(int frames = 1) {
    scope.reset();
    for (int i = 0; i < frames; ++i) game->Step(1.0F / 60.0F);
    scope = std::make_unique<engine::Engine::Scope>(*game);
  }
};

TEST_F(ClanRecordFetch, FillsTheNameAndThePlayersRole) {
  UserClanRecord fromRecord;
  fromRecord.ClanID = 7;
  fromRecord.Invitations = {3, 9};
  ke_ClanRecord& clan = ke_ClanRecord::Of(*game);
  clan.Reset(&fromRecord);
  engine::TaskHandle fetch = Fetch(42);
  ASSERT_TRUE(fetch.IsRunning());

  auto info = http->Last();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Url(), "http://game.test/php/ke_Clan.php");
  EXPECT_EQ(info->Fields(),
            (net::FormFields{{"type", "1"}, {"hash", crypto::Md5Hex(Secret)}, {"clanID", "7"}}));
  http->Respond(info, "success|7|Wolves|We hunt|1200|3|42");
  Step();
  auto members = http->Last();
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(net::FieldValue(members->Fields(), "type"), "3");
  http->Respond(members, "success\n42|alice|Alice|2|100\n43|bob|Bob|0|10\n");
  Step();
  EXPECT_FALSE(fetch.IsRunning());
  EXPECT_EQ(clan.Name, "Wolves");
  EXPECT_EQ(clan.Role, ClanRole::Commander);
  EXPECT_TRUE(clan.HasBasicInfo);
  EXPECT_EQ(clan.Invitations, (std::vector<std::int32_t>{3, 9}));
}

TEST_F(ClanRecordFetch, AlwaysFinishes) {
  ke_ClanRecord& clan = ke_ClanRecord::Of(*game);
  clan.Reset(nullptr);
  EXPECT_FALSE(Fetch(42).IsRunning()) << "no clan: nothing to ask";
  EXPECT_TRUE(http->Requests().empty());

  UserClanRecord fromRecord;
  fromRecord.ClanID = 7;
  for (int failure = 0; failure < 2; ++failure) {
    clan.Reset(&fromRecord);
    engine::TaskHandle fetch = Fetch(42);
    if (failure == 0) {
      http->Fail(http->Last(), net::TransportError::CannotConnect);
    } else {
      http->Respond(http->Last(), "<html>not a clan</html>");
    }
    Step();
    EXPECT_FALSE(fetch.IsRunning());
    EXPECT_EQ(clan.Name, "");
    EXPECT_FALSE(clan.HasBasicInfo);
  }
}

}  // namespace
}  // namespace rask
