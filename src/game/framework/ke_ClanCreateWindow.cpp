/*
 * Runs the clan creation window, from checking whether the player may create a clan to recording
 * the new one. WhyNotAllowed is the single test behind both the button's state and the refusal in
 * Create. Create validates the name and starts CreateClanProcess, which sends the request and
 * passes a good reply to OnClanCreated; that updates the user record, the clan record and the
 * coins. Store changes lead back to Refresh, which uses shownReason to avoid wiping a reply's
 * message.
 */
#include "game/framework/ke_ClanCreateWindow.h"

#include <string_view>
#include <vector>

#include "backend/UserClanRecord.h"
#include "backend/ke_ClanRecord.h"
#include "backend/ke_DataBaseUtils.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "profile/ke_UserProfile.h"
#include "protocol/ClanReply.h"
#include "protocol/ClanRequests.h"
#include "protocol/Fields.h"

namespace rask {

namespace {

// A refusal is the script's own sentence; a runaway body is cut so the
// label stays a line.
constexpr std::size_t MaxShownReply = 160;

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The store when a player (not a guest) is signed in with a record.
ke_DataBase* SignedInStore() {
  // The callers dereference LocalUser straight away, so a sign-in that has no record yet counts as
  // not signed in.
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || !store->isLogged() || store->isGuest() || store->LocalUser == nullptr)
    return nullptr;
  return store;
}

}  // namespace

void ke_ClanCreateWindow::OnEnable() {
  ke_DataBase::OnUpdateData(GetEngine()).Add(this, &ke_ClanCreateWindow::OnUpdateData);
}

void ke_ClanCreateWindow::OnDisable() {
  ke_DataBase::OnUpdateData(GetEngine()).Remove(this, &ke_ClanCreateWindow::OnUpdateData);
  // Deactivation stops the request's task; the window must not stay busy.
  isRequesting = false;
}

void ke_ClanCreateWindow::Start() { Refresh(); }

void ke_ClanCreateWindow::OnUpdateData(const std::shared_ptr<LoginUserInfo>& /*userInfo*/) { Refresh(); }

// Returns the first obstacle found, or an empty string when creation is allowed. The order
// matters: the later tests read the user record and the settings that the earlier ones have made
// sure of.
std::string ke_ClanCreateWindow::WhyNotAllowed() const {
  ke_DataBase* store = SignedInStore();
  if (store == nullptr) return "Sign in to create a clan.";
  const LoginUserInfo& user = *store->LocalUser;
  if (user.Clan && user.Clan->HasClan()) {
    const ke_ClanRecord& record = ke_ClanRecord::Of(GetEngine());
    // The clan record can lag behind the user record, so its name is used only if it is for the
    // same clan and filled in; otherwise the sentence does without a name.
    return record.ClanID == user.Clan->ClanID && !record.Name.empty()
               ? "You are in the clan " + record.Name + "."
               : std::string("You are already in a clan.");
  }
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) return "Clans are not available.";
  // Having exactly the price is enough. With a price of 500, a player with 300 coins is told both
  // numbers, and one with 500 may go on.
  if (user.Coins < settings->CreateClanPrice) {
    return "A clan costs " + std::to_string(settings->CreateClanPrice) + " coins; you have " +
           std::to_string(user.Coins) + ".";
  }
  return {};
}

void ke_ClanCreateWindow::Refresh() {
  const std::string why = WhyNotAllowed();
  if (auto* button = CreateButton.Get()) button->SetInteractable(why.empty());
  if (ke_DataBase* store = ke_DataBase::Instance(); store != nullptr && store->LocalUser != nullptr) {
    if (auto* coins = CoinsText.Get()) coins->SetText("Coins: " + std::to_string(store->LocalUser->Coins));
  }
  // A reply's message stays until what can be done changes: the store's
  // later confirmation of the payment does not hide "created".
  if (why == shownReason) return;
  // A new reason replaces whatever is shown. When the reason has gone, the label is cleared only
  // if it still holds that old reason; a server error shown in the meantime stays.
  if (!why.empty()) {
    ShowMessage(why);
  } else if (MessageText && MessageText->GetText() == shownReason) {
    ShowMessage({});
  }
  shownReason = why;
}

void ke_ClanCreateWindow::ShowMessage(std::string text) {
  if (auto* message = MessageText.Get()) message->SetText(std::move(text));
}

void ke_ClanCreateWindow::Create() {
  // One request at a time: a second press while the first is under way is dropped without a
  // message.
  if (isRequesting) return;
  if (const std::string why = WhyNotAllowed(); !why.empty()) {
    Refresh();
    // Refresh leaves the label alone when the reason has not changed, so it is written again here,
    // over any other message that took its place.
    ShowMessage(why);
    return;
  }
  // A missing input field is treated like an empty one and ends in the same prompt.
  const std::string name = Trimmed(ClanNameInput ? ClanNameInput->GetText() : std::string());
  if (name.empty()) {
    ShowMessage("Enter a name for the clan.");
    return;
  }
  // The server refuses these too; saying so here spares the round trip.
  if (ke_DataBaseUtils::ContainsAny(name, {"|", "/", ":"})) {
    ShowMessage("A clan name can't contain |, / or :.");
    return;
  }
  StartTask("CreateClanProcess", CreateClanProcess(name));
}

// The name is taken by value because the coroutine still needs it after the wait, when the
// caller's string no longer exists.
engine::Task ke_ClanCreateWindow::CreateClanProcess(std::string clanName) {
  engine::Engine& engine = GetEngine();
  // Checked again although Create has just done so, because the lines below use these pointers
  // without further tests.
  ke_DataBase* store = SignedInStore();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (store == nullptr || settings == nullptr || engine.Http() == nullptr) {
    engine.GetLog().Error("Clan creation: no signed-in player, account settings or HTTP client.");
    ShowMessage("Clans are not available.");
    co_return;
  }
  // The reply is applied to the record it was sent for, even if another
  // sign-in replaced the store's record meanwhile.
  const std::shared_ptr<LoginUserInfo> user = store->LocalUser;

  isRequesting = true;
  ShowMessage("Creating the clan...");
  protocol::Form form = protocol::ClanForm(protocol::ClanType::Create, settings->SecretKey);
  form.Add(protocol::field::Id, user->ID)
      .Add(protocol::field::ClanName, clanName)
      .Add(protocol::field::ClanDescription, std::string_view());
  net::HttpRequestPtr request =
      engine.Http()->Post(settings->GetUrl(URLType::Clans), std::move(form).TakeFields());
  co_await request;
  // Cleared before the reply is looked at, so that each of the exits below leaves the window ready
  // for another try.
  isRequesting = false;

  if (request->Failed()) {
    engine.GetLog().Error("Error: " + request->ErrorText());
    ShowMessage("Error: " + request->ErrorText());
    co_return;
  }
  // The text is copied out first, since the request is released on the next line.
  const std::string body = request->Body();
  request.reset();
  auto created = protocol::ParseClanCreated(Trimmed(body));
  if (!created) {
    // A body that mentions done or success may mean that the clan does exist, so the player is
    // told that the reply was unreadable, not that creation was refused.
    if (ke_DataBaseUtils::ContainsAny(body, {"done", "success"})) {
      engine.GetLog().Warning("Clan creation: unexpected reply: " + created.ErrorText());
      ShowMessage("The server's reply could not be read; try again later.");
    } else {
      engine.GetLog().Info("Clan creation refused: " + body);
      std::string shown = Trimmed(body);
      // Cut to the limit and then marked: 200 characters become 160 plus "...".
      if (shown.size() > MaxShownReply) shown = shown.substr(0, MaxShownReply) + "...";
      ShowMessage(shown.empty() ? std::string("The clan was not created.") : shown);
    }
    co_return;
  }
  OnClanCreated(user, created.Value().ClanID, clanName, created.Value().CoinsLeft);
}

void ke_ClanCreateWindow::OnClanCreated(const std::shared_ptr<LoginUserInfo>& user, std::int32_t clanId,
                                        const std::string& clanName, std::int32_t coinsLeft) {
  engine::Engine& engine = GetEngine();
  // Pending invitations are carried over into the new record, which would otherwise start without
  // them.
  std::vector<std::int32_t> invitations = user->Clan ? user->Clan->Invitations : std::vector<std::int32_t>{};
  user->Clan = UserClanRecord{clanId, invitations};
  engine.GetLog().Info("Clan created: " + clanName + " (" + std::to_string(clanId) + ")");

  ke_DataBase* store = ke_DataBase::Instance();
  // Compares the record itself, not the account number: after a new sign-in the old record still
  // gets its clan, but the shared clan record, the coins and the profile are left alone.
  const bool current = store != nullptr && store->LocalUser == user;
  if (current) {
    ke_ClanRecord& record = ke_ClanRecord::Of(engine);
    // The reset comes first, so that the name, role and flag set next are not lost to it.
    record.Reset(&*user->Clan);
    record.Name = clanName;
    record.Role = ClanRole::Leader;
    record.HasBasicInfo = true;

    const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
    const std::int32_t price = settings != nullptr ? settings->CreateClanPrice : 0;
    // The server took the price with the creation: the store takes the
    // total it reported instead of spending the price a second time.
    if (user->Coins - price != coinsLeft) {
      engine.GetLog().Warning("Clan creation: the server reports " + std::to_string(coinsLeft) +
                              " coins left, the record " + std::to_string(user->Coins - price));
    }
    store->CoinsChangedOnServer(-price, coinsLeft);
    Invoke(RefreshProfileTimer, RefreshDelay, [] {
      // Looked up when the timer fires, because the profile may have come or gone during the
      // delay.
      if (ke_UserProfile* profile = ke_UserProfile::Instance()) profile->OnLogin();
    });
  }
  // For the current user this first puts "You are in the clan ..." in the label and in
  // shownReason; the line after it then writes the success message over it. In the other order the
  // success message would be lost. Later refreshes find the reason unchanged and leave the message
  // standing.
  Refresh();
  ShowMessage("Clan " + clanName + " created!");
}

}  // namespace rask
