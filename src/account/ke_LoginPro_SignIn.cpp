// Sign-in, registration, guest play and the messages of server refusals.

#include "account/LoginErrorMessage.h"
#include "account/ke_BanSystem.h"
#include "account/ke_LoginPro.h"
#include "account/ke_VeynLoadingWindow.h"
#include "backend/ke_ClanRecord.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/Split.h"

namespace rask {

namespace {

constexpr const char* UnreadableRecordMessage = "The server's reply could not be read, please try again.";

// Copies every piece into its own string, so the parts do not depend on the body they were cut
// from: "a|b|c" gives "a", "b" and "c".
std::vector<std::string> SplitParts(std::string_view body) {
  std::vector<std::string> parts;
  for (std::string_view part : protocol::SplitAt(body, '|')) parts.emplace_back(part);
  return parts;
}

}  // namespace

void ke_LoginPro::Login(const std::string& user, const std::string& pass) {
  engine::Engine::Scope scope(GetEngine());
  // Logged before the guard, so this checkpoint also appears for a press that is then ignored.
  GetEngine().GetLog().Info("Checkpoint 2.5: Login pre-start");
  if (isRequesting || Settings("sign in") == nullptr) return;
  StartTask("LoginProcess", LoginProcess(user, pass));
}

// Works in two stages. The first turns the reply into record, which stays null on every failure;
// the second signs the player in and runs only when record is set. Failures fall through to the
// shared ending at the bottom, so they need no clean-up of their own.
engine::Task ke_LoginPro::LoginProcess(std::string user, std::string pass,
                                       std::optional<std::string> socialToken) {
  engine::Engine& engine = GetEngine();
  // Counts this sign-in for as long as the task exists, and its destructor lowers the count on
  // every way out, including the early co_return for a banned account. It has to stand before the
  // first wait, because RegisterProcess reads the count to decide who ends the busy state.
  SignInCounter counting(signInsRunning);
  engine.GetLog().Info("Checkpoint 3: Login start");
  BeginRequest();

  auto* settings = ke_LoginProDataBase::Instance();
  net::HttpRequestPtr request;
  if (settings != nullptr && engine.Http() != nullptr) {
    protocol::Form form =
        socialToken ? protocol::SocialLoginForm(user, pass, *socialToken) : protocol::LoginForm(user, pass);
    request = engine.Http()->Post(settings->GetUrl(URLType::Login), std::move(form).TakeFields());
    co_await request;
  }
  // The settings pointer is not carried across a wait: it is fetched again after each one and
  // tested for null. A null request means that nothing was posted.
  settings = ke_LoginProDataBase::Instance();
  if (!request || settings == nullptr) {
    engine.GetLog().Error("Error: no HTTP client or account settings to sign in with");
  } else if (settings->FullLogs) {
    engine.GetLog().Info("Login Result: " + request->Body());
  }

  std::shared_ptr<LoginUserInfo> record;
  if (request && settings != nullptr) {
    if (request->Failed()) {
      engine.GetLog().Error("Error: " + request->ErrorText());
    } else {
      const std::string body = request->Body();
      const std::vector<std::string> parts = SplitParts(body);
      // Only the first field decides. In "error|success" the token stands in the second field, for
      // example as a name, and the reply still counts as a refusal.
      if (parts.empty() || !protocol::HasToken(parts[0], protocol::token::Success)) {
        engine.GetLog().Info(body);
        // A refused sign-in never starts another one: "already registered"
        // (code 3) sends a registration on to a sign-in, but a sign-in that
        // answered it would only ask again, and again.
        ErrorType(body);
        ForgetRefusedSession(body, user, pass);
      } else {
        auto parsed = std::make_shared<LoginUserInfo>();
        const Status filled = parsed->ParseFullData(parts);
        // The clan is read only from a record that parsed; otherwise the record's error is carried
        // over, so a single test below covers both results.
        auto clan = filled ? UserClanRecord::FromRecordParts(parts)
                           : Result<UserClanRecord>(MakeError(ErrorCode::Invalid, filled.ErrorText()));
        if (!filled || !clan) {
          EndUnreadableRecord(filled ? clan.ErrorText() : filled.ErrorText());
        } else {
          // The address comes from the init handshake, not from this reply.
          parsed->IP = currentIP;
          parsed->Clan = std::move(clan).Value();
          // Set only after both parses succeeded, so a half-filled record never reaches the
          // sign-in stage.
          record = std::move(parsed);
        }
      }
    }
  }

  // Everything needed is copied out of the reply: release it now.
  request.reset();

  if (record) {
    settings = ke_LoginProDataBase::Instance();
    // CheckBanAccount also shows the notice, so it stands last: it runs only when ban detection is
    // on and the scene has a ban check.
    if (settings != nullptr && settings->DetectBan && Ban && Ban->CheckBanAccount(record->LoginName)) {
      // Checked before anything signs the player in: a banned account never
      // reaches the data store, the scene or the remembered session. The
      // notice is up and the scene stays busy so the player cannot go on.
      if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(false);
      co_return;
    }

    ke_ClanRecord& clanRecord = ke_ClanRecord::Of(engine);
    // Clan was filled when the record was built above, so every record that gets here can be
    // dereferenced.
    clanRecord.Reset(&*record->Clan);
    co_await clanRecord.GetClanBasicInfo(record->ID);
    SetShown(ClanButton, true);

    if (auto* store = DataBase.Get()) {
      store->OnLogin(record);
      // A Facebook account has no password the player knows.
      store->SetCacheAccessToken(socialToken ? std::string() : pass);
    }
    LocalUserInfo = record;
    if (auto* panel = SignIn.Get()) panel->SetUserInfo(record->LoginName);
    if (auto* guest = GuestButton.Get()) guest->GetGameObject().SetActive(false);
    SetLogText("Sign In success!");

    settings = ke_LoginProDataBase::Instance();
    // Set before OnLogin is raised, so its listeners already find isLogin true and LocalUserInfo
    // filled in.
    isLogin = true;
    OnLogin.Invoke();
    // The server opens a Facebook account with its token only, which is not kept.
    if (!socialToken && settings != nullptr &&
        settings->rememberMeBehave == RememberMeBehave::RememberSession && SignIn && SignIn->RememberMe()) {
      // ForgetRefusedSession compares against exactly this form, "ann:pw1" for user ann with
      // password pw1, so the two places must change together.
      settings->SetRememberCredentials(user + ":" + pass);
    }

    // isRequesting stays set during this second, so Login, SinUp and the password operations still
    // do nothing.
    co_await engine::WaitSeconds(1.0F);
    settings = ke_LoginProDataBase::Instance();
    if (settings != nullptr && settings->AutomaticallyLoadScene) {
      Continue();
    } else {
      if (auto* label = LoginSuccessText.Get()) label->SetText("Welcome <b>" + record->NickName + "</b>");
      // Reached only when the player stays in this scene; with AutomaticallyLoadScene the next
      // scene is loaded instead and the button is not shown.
      if (record->IsStaff()) SetShown(AdminPanelButon, true);
      StartTask("ChangePanelAnim", ChangePanelAnim(SignedInPanelIndex));
      engine.GetLog().Info("Checkpoint 4: Login success");
    }
  }

  if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(false);
  EndRequest();
}

// Acts on code 3 alone. A reply with another code, or with none that can be parsed, leaves the
// stored session for the next start.
void ke_LoginPro::ForgetRefusedSession(const std::string& reply, const std::string& user,
                                       const std::string& pass) {
  const std::optional<std::int32_t> code = protocol::ParseErrorCode(reply);
  if (!code || *code != static_cast<std::int32_t>(protocol::LoginErrorCode::UserAlreadyRegister)) return;
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  // Only the session that was refused: the player may have typed another
  // account's credentials over a remembered one.
  if (settings != nullptr && settings->RememberCredentials() == user + ":" + pass) {
    settings->DeleteRememberCredentials();
  }
}

// The detail goes to the log and the player sees a general message. The busy state is left to
// LoginProcess, which still runs its shared ending.
void ke_LoginPro::EndUnreadableRecord(const std::string& why) {
  GetEngine().GetLog().Error("Error: unreadable user record: " + why);
  SetLogText(UnreadableRecordMessage);
}

void ke_LoginPro::SinUp(const std::string& user, const std::string& nick, const std::string& pass,
                        const std::string& email) {
  // The explicit std::nullopt selects the overload with five parameters; without it this function
  // would call itself.
  SinUp(user, nick, pass, email, std::nullopt);
}

void ke_LoginPro::SinUp(const std::string& user, const std::string& nick, const std::string& pass,
                        const std::string& email, std::optional<std::string> socialToken) {
  engine::Engine::Scope scope(GetEngine());
  engine::Log& log = GetEngine().GetLog();
  log.Info("Checkpoint 1: Start register");
  log.Info(user + " | " + nick + " | " + email);
  if (isRequesting || Settings("register") == nullptr) return;
  StartTask("RegisterProcess", RegisterProcess(user, nick, pass, email, std::move(socialToken)));
}

engine::Task ke_LoginPro::RegisterProcess(std::string user, std::string nick, std::string pass,
                                          std::string email, std::optional<std::string> socialToken) {
  engine::Engine& engine = GetEngine();
  engine.GetLog().Info("Inside Register Process");
  // Sets the flag directly instead of calling BeginRequest, so the busy indicator appears only
  // once there is a request to wait for.
  isRequesting = true;
  SetLogText("");
  auto* settings = ke_LoginProDataBase::Instance();
  net::HttpRequestPtr request;
  if (settings != nullptr && engine.Http() != nullptr) {
    protocol::RegistrationData data;
    data.UserName = user;
    data.NickName = nick;
    data.Password = pass;
    data.StartingCoins = ke_GameData::Of(engine).StartingCoins;
    data.Email = email;
    data.MultiEmail = settings->CanRegisterSameEmailInt();
    data.EmailVerification = settings->RequiereVerification();
    data.ClientIp = currentIP;
    protocol::Form form = socialToken
                              ? protocol::SocialRegistrationForm(data, *socialToken, settings->SecretKey)
                              : protocol::RegistrationForm(data, settings->SecretKey);
    SetShown(LoadingUI, true);
    request = engine.Http()->Post(settings->GetUrl(URLType::Register), std::move(form).TakeFields());
    co_await request;
  }

  settings = ke_LoginProDataBase::Instance();
  if (!request || settings == nullptr) {
    engine.GetLog().Error("Error: no HTTP client or account settings to register with");
  } else if (request->IsTransportError() || request->IsHttpError() || !request->ErrorText().empty()) {
    engine.GetLog().Info("Error:" + request->ErrorText());
  } else {
    const std::string body = request->Body();
    if (settings->FullLogs) engine.GetLog().Info("Register Result: " + body);
    if (protocol::HasToken(body, protocol::token::Success)) {
      SetLogText("Register success!");
      engine.GetLog().Info("Checkpoint 2: Register succes");
      engine.GetLog().Info("User: " + user);
      // Starts the task directly because isRequesting is still set by this registration, and Login
      // would therefore refuse. The token goes along, so a social registration is followed by a
      // social sign-in.
      StartTask("LoginProcess", LoginProcess(user, pass, socialToken));
    } else {
      engine.GetLog().Info(body);
      // This overload may start a sign-in as well, namely on code 3, so a refusal does not always
      // leave the busy state to this task.
      ErrorType(body, user, pass, socialToken);
    }
  }

  request.reset();
  // A sign-in started above is still waiting for its reply: it clears the
  // busy state when it ends, so a second press cannot slip in meanwhile.
  if (signInsRunning == 0) EndRequest();
}

void ke_LoginPro::PlayAsGuest() {
  engine::Engine::Scope scope(GetEngine());
  // Set before Continue, so the player is already marked as a guest when the next scene loads; the
  // store survives the change of scene.
  if (auto* store = DataBase.Get()) store->SetIsGuest(true);
  Continue();
}

// Starts no request, which is why LoginProcess uses this form for its own refusals. Only the
// NotActive code also moves the player to another panel; other replies just change the status
// line.
void ke_LoginPro::ErrorType(const std::string& error) {
  SetLogText(LoginErrorMessage(error));
  const std::optional<std::int32_t> code = protocol::ParseErrorCode(error);
  if (code && *code == static_cast<std::int32_t>(protocol::LoginErrorCode::NotActive))
    ChangePanel(NotActivePanelIndex);
}

void ke_LoginPro::ErrorType(const std::string& error, const std::string& user, const std::string& pass,
                            const std::optional<std::string>& socialToken) {
  ErrorType(error);
  const std::optional<std::int32_t> code = protocol::ParseErrorCode(error);
  // If ann registers again with her existing password, the server answers code 3 and the same
  // credentials go to a sign-in. Should that be refused too, LoginProcess reports it through the
  // form without credentials, and the chain ends there.
  if (code && *code == static_cast<std::int32_t>(protocol::LoginErrorCode::UserAlreadyRegister)) {
    StartTask("LoginProcess", LoginProcess(user, pass, socialToken));
  }
}

}  // namespace rask
