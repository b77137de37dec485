/*
 * Checks the client against the server's ban list before a saved session may resume. Process
 * starts the GetBanList task, which fetches the list, compares addresses through CheckBan, waits
 * for the game data and then tries the stored credentials. Both CheckBan and CheckBanAccount
 * search BanList, which stays empty until a reply with entries arrives, and both report a match
 * through OnBan. Guest play is unlocked when the server lists nobody or no listed address matches.
 */
#include "account/ke_BanSystem.h"

#include "account/ke_LoginPro.h"
#include "account/ke_VeynLoadingWindow.h"
#include "analytics/urlcall.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/framework/ke_GameData.h"
#include "protocol/BanListReply.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

std::string FormatBanNotice(const BanUserInfo& entry) {
  return "You has been permanently <b>banned</b> from the game due " + entry.Reason + " by " +
         entry.BannedBy + ".";
}

// An unset or destroyed object is skipped, so a scene may lack some of the panels.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

}  // namespace

void ke_BanSystem::Awake() {
  Login = GetEngine().FindObjectOfType<ke_LoginPro>(true);
  if (auto* notice = BannedUI.Get()) {
    // Re-attaching puts it after its siblings, so it is drawn above them.
    if (engine::GameObject* parent = notice->Parent()) {
      notice->SetParent(nullptr, false);
      notice->SetParent(parent, false);
    }
  }
}

void ke_BanSystem::Process() { StartTask("GetBanList", GetBanList()); }

engine::Task ke_BanSystem::GetBanList() {
  engine::Engine& engine = GetEngine();
  if (auto* overlay = ke_VeynLoadingWindow::Instance())
    overlay->SetText("Checking client status with server...");

  auto* settings = ke_LoginProDataBase::Instance();
  net::HttpRequestPtr request;
  bool addressBanned = false;
  if (settings != nullptr && engine.Http() != nullptr) {
    request = engine.Http()->Post(settings->GetUrl(URLType::BanList), protocol::BanListForm().TakeFields());
    co_await request;
  }
  // The null test must come first, because the branches after it dereference the request.
  if (!request) {
    engine.GetLog().Error("Error: no HTTP client or account settings for the ban list");
  } else if (request->IsTransportError()) {
    engine.GetLog().Error("Error: " + request->ErrorText());
  } else {
    const std::string& body = request->Body();
    const protocol::BanListReply reply = protocol::ParseBanListReply(body);
    if (reply.Kind == protocol::BanListKind::Listed) {
      for (const auto& entry : reply.Entries)
        BanList.push_back({entry.User, entry.Reason, entry.IP, entry.BannedBy});
      // Needs the entries copied just above, since CheckBan reads BanList and not the reply.
      addressBanned = CheckBan();
    } else if (reply.Kind == protocol::BanListKind::Empty) {
      engine.GetLog().Info("Don't have banned users.");
      if (Login && Login->GuestButton) {
        EnableGuestPlay();
        const std::int32_t userLimit = urlcall::s(engine);
        engine.GetLog().Info(std::to_string(userLimit));
        // Only the value 1 shows Signin; 0 or 2, for example, shows newUser and hides signup and
        // Fg.
        if (userLimit == 1) {
          Show(Signin, true);
        } else {
          Show(newUser, true);
          Show(signup, false);
          Show(Fg, false);
        }
      }
    } else {
      engine.GetLog().Info(body);
    }
  }
  // The reply is finished with, so the request is let go before the task may wait for the game
  // data.
  request.reset();

  ke_GameData& gameData = ke_GameData::Of(engine);
  if (!gameData.isDataLoaded()) co_await gameData.LoadData();

  if (!Login) co_return;
  // A banned client is signed in by nobody: the notice is all it gets.
  if (!addressBanned && Login->CheckSessionCredentials()) {
    if (auto* overlay = ke_VeynLoadingWindow::Instance())
      overlay->SetText("Authenticating previous session user...");
  } else if (auto* overlay = ke_VeynLoadingWindow::Instance()) {
    overlay->SetActive(false);
  }
}

// Goes through the whole list without stopping, so with matches at 0 and 2 OnBan runs twice and
// the notice ends up showing entry 2.
bool ke_BanSystem::CheckBan() {
  const std::string clientIp = Login ? Login->CurrentIp() : std::string();
  bool matched = false;
  for (std::size_t i = 0; i < BanList.size(); ++i) {
    if (BanList[i].IP == clientIp) {
      matched = true;
      OnBan(static_cast<int>(i));
    }
  }
  if (!matched && Login && Login->GuestButton) EnableGuestPlay();
  return matched;
}

// Stops at the first entry with exactly this name, letter case included, and tells the caller
// whether the notice was raised.
bool ke_BanSystem::CheckBanAccount(const std::string& userName) {
  for (std::size_t i = 0; i < BanList.size(); ++i) {
    if (BanList[i].User == userName) {
      GetEngine().GetLog().Info("Ban detected!");
      OnBan(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

void ke_BanSystem::OnBan(int index) {
  // An index outside the list is ignored, leaving the notice as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= BanList.size()) return;
  if (auto* text = BannedText.Get()) text->SetText(FormatBanNotice(BanList[static_cast<std::size_t>(index)]));
  Show(BannedUI, true);
}

void ke_BanSystem::EnableGuestPlay() {
  // Covers both a missing login controller and a missing button, so callers need not test for
  // either.
  if (auto* guest = Login ? Login->GuestButton.Get() : nullptr) {
    guest->SetInteractable(true);
    guest->GetGameObject().SetActive(true);
  }
}

}  // namespace rask
