#pragma once
// The framework's clan creation window: a clan-name input, a create button
// and a message label. Creating is open to a signed-in player (not a guest)
// in no clan whose coins are at least the account settings' CreateClanPrice;
// otherwise the button is not interactable and the message says why.
//
// Create sends the Clans script's create request (hash: the user token, the
// secret alone). Once the server created the clan, the window gives the user
// record and the framework's clan record the new clan (so the end of a match
// sends the clan score), hands the data store the coins the server left
// after taking the price (CoinsChangedOnServer) and, RefreshDelay seconds
// later (timer "RefreshProfile"), refreshes the profile window when one is
// loaded. Refusals, failures and malformed
// replies are shown in the message label and logged; the record is changed
// only by a well-formed success reply. While a request is in flight a second
// press sends nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "backend/LoginUserInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_ClanCreateWindow : public engine::Component {
 public:
  static constexpr const char* RefreshProfileTimer = "RefreshProfile";
  static constexpr float RefreshDelay = 2.0F;

  // ---- set by the scene; CoinsText is optional ----
  engine::Ref<engine::ui::InputField> ClanNameInput;
  engine::Ref<engine::ui::Button> CreateButton;
  engine::Ref<engine::ui::Text> MessageText;
  // "Coins: N", the data store's copy.
  engine::Ref<engine::ui::Text> CoinsText;

  // ---- state ----
  bool isRequesting = false;

  // Empty when the player may create a clan now; else the reason shown.
  std::string WhyNotAllowed() const;
  // Sets the button's interactable state and the coin label from the data
  // store; shows the reason when creating closes or the reason changes, and
  // clears it once creating opens. Runs at Start and on every change event
  // of the store.
  void Refresh();
  // The create button: checks the name (not empty after trimming, no "|",
  // "/" or ":") and starts CreateClanProcess. Nothing while a request is in
  // flight or when creating is closed.
  void Create();
  // The create request and the handling of its reply (see the file comment).
  engine::Task CreateClanProcess(std::string clanName);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnUpdateData(const std::shared_ptr<LoginUserInfo>& userInfo);
  void ShowMessage(std::string text);
  // The well-formed success reply: the records learn the clan, then the
  // player pays and the profile refresh is scheduled.
  void OnClanCreated(const std::shared_ptr<LoginUserInfo>& user, std::int32_t clanId,
                     const std::string& clanName, std::int32_t coinsLeft);

  // The last reason Refresh showed; empty while creating is open.
  std::string shownReason;
};

}  // namespace rask
