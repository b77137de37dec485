// The start-up of the login scene: fade-in, init handshake, version check,
// then the ban check or a remembered sign-in.

#include "account/ke_BanSystem.h"
#include "account/ke_LoginPro.h"
#include "account/ke_VeynLoadingWindow.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "protocol/InitReply.h"

namespace rask {

namespace {
constexpr const char* AuthenticatingText = "Authenticating previous session user...";

std::string FormatInitError(const std::string& errorText) {
  return "Could not reach the game server (" + errorText + "). Check your connection and try again.";
}

std::string FormatOutdated(const std::string& client, const std::string& server) {
  return "Outdated version: " + client + " - " + server;
}
}  // namespace

engine::Task ke_LoginPro::DoStartSequence() {
  if (auto* fade = FadeAlpha.Get()) {
    fade->SetAlpha(1.0F);
    while (FadeAlpha && FadeAlpha->Alpha() > 0.0F) {
      FadeAlpha->SetAlpha(FadeAlpha->Alpha() - GetEngine().GetTime().DeltaTime());
      co_await engine::NextFrame();
    }
  }
  StartTask("InitRequest", InitRequest());
}

engine::Task ke_LoginPro::InitRequest() {
  engine::Engine& engine = GetEngine();
  if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(true);
  co_await engine::WaitSeconds(0.5F);

  ke_GameData& gameData = ke_GameData::Of(engine);
  if (!gameData.isDataLoaded()) co_await gameData.LoadData();

  auto* settings = Settings("run the init handshake");
  if (settings == nullptr) co_return;
  if (engine.Http() == nullptr) {
    engine.GetLog().Error("No HTTP client: the init handshake cannot be sent.");
    co_return;
  }
  net::HttpRequestPtr request = engine.Http()->Get(settings->GetUrl(URLType::Init));
  co_await request;
  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
    // Without the handshake the player cannot go on, but can try again
    // once the connection is back.
    ShowInitError(request->ErrorText());
    co_return;
  }
  settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) co_return;
  if (settings->FullLogs) engine.GetLog().Info("IP Result: " + request->Body());

  const protocol::InitReply reply = protocol::ParseInitReply(request->Body());
  request.reset();
  currentIP = reply.Address;

  if (settings->CheckGameVersion) {
    // A reply without a version part cannot prove the client current.
    const std::string serverVersion = reply.Version.value_or("");
    if (!reply.Version || gameData.GameVersion != serverVersion) {
      SetShown(OutdatedUI, true);
      if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(false);
      engine.GetLog().Warning(FormatOutdated(gameData.GameVersion, serverVersion));
      co_return;
    }
  }

  if (settings->DetectBan && Ban) {
    Ban->Process();
  } else if (CheckSessionCredentials()) {
    if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetText(AuthenticatingText);
  } else {
    if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(false);
    // Visible but not yet usable: only the ban check makes guest play available.
    if (auto* guest = GuestButton.Get()) guest->GetGameObject().SetActive(true);
  }
}

void ke_LoginPro::ShowInitError(const std::string& errorText) {
  if (auto* overlay = ke_VeynLoadingWindow::Instance()) overlay->SetActive(false);
  if (auto* label = InitErrorText.Get()) label->SetText(FormatInitError(errorText));
  SetShown(InitErrorUI, true);
}

void ke_LoginPro::RetryInitRequest() {
  if (IsTaskRunning("InitRequest")) return;
  SetShown(InitErrorUI, false);
  StartTask("InitRequest", InitRequest());
}

bool ke_LoginPro::CheckSessionCredentials() {
  engine::Engine::Scope scope(GetEngine());
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || settings->rememberMeBehave != RememberMeBehave::RememberSession) return false;
  const std::string remembered = settings->RememberCredentials();
  if (remembered.empty()) return false;
  const auto colon = remembered.find(':');
  if (colon == std::string::npos) {
    settings->DeleteRememberCredentials();
    return false;
  }
  // Only the first ":" separates: user names cannot hold one, passwords may.
  const std::string user = remembered.substr(0, colon);
  const std::string pass = remembered.substr(colon + 1);
  if (user.empty() || pass.empty()) {
    // Such a value can never sign in; keeping it would only repeat this.
    settings->DeleteRememberCredentials();
    return false;
  }
  auto* panel = SignIn.Get();
  return panel != nullptr && panel->SignIn(user, pass);
}

}  // namespace rask
