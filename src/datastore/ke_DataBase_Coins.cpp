// The coin wallet: the server holds the coins and the record keeps a copy.
// Every change sends a new total (never a difference) computed from the copy,
// and the copy takes the total only once the server confirmed it, so the
// reply handled last decides.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "backend/VeynResult.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "protocol/Numbers.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void ke_DataBase::SaveNewCoins(std::int32_t newCoins) {
  if (newCoins <= 0 || !IsSignedIn()) return;
  StartTask("SetGameCoins", SetGameCoins(ClampToInt32(std::int64_t{LocalUser->Coins} + newCoins)));
}

bool ke_DataBase::SubtractCoins(std::int32_t coins) {
  if (!IsSignedIn()) return false;
  const std::int64_t remaining = std::int64_t{LocalUser->Coins} - coins;
  if (remaining < 0) {
    GetEngine().GetLog().Warning("User wallet can't be negative, coins will not be saved!.");
    return false;
  }
  StartTask("SetGameCoins", SetGameCoins(ClampToInt32(remaining)));
  return true;
}

void ke_DataBase::SavenAllCoins(std::int32_t Coins) {
  if (!IsSignedIn()) return;
  StartTask("SetGameCoins", SetGameCoins(Coins));
}

engine::Task ke_DataBase::SetGameCoins(std::int32_t coins) {
  engine::Engine& engine = GetEngine();
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  net::HttpClient* http = engine.Http();
  if (!MaySendFor(user, "the coin total") || !HasSettings("save the coins")) co_return;
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot save the coins");
    co_return;
  }

  protocol::Form form = protocol::CoinsSetForm(user->ID, coins, Data->SecretKey);
  net::HttpRequestPtr request = http->Post(DataBaseURL(), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Save)) {
    user->Coins = coins;
    engine.GetLog().Info("Player coins store successfully!");
    FireUpdateData();
  } else {
    engine.GetLog().Info(request->Body());
  }
  request.reset();
}

void ke_DataBase::SetCoinPurchase(TROV::Veyn::CoinPurchaseData data, std::function<void(bool)> callback) {
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  if (!IsSignedInAs(user) || !HasSettings("record a coin purchase")) {
    GetEngine().GetLog().Error("SetCoinPurchase: no signed-in player, the purchase of " + data.productID +
                               " was not sent");
    if (callback) callback(false);
    return;
  }

  protocol::Form form =
      protocol::CoinPurchaseForm(user->ID, user->ID, TROV::Veyn::ToJson(data), Data->SecretKey);
  WebRequest().POST(
      DataBaseURL(), std::move(form), [user, callback = std::move(callback)](const VeynResult& result) {
        result.Print();
        const bool accepted = result.resultState == VeynResult::Status::Success;
        if (accepted) {
          if (const auto total = protocol::ParseInt32(result.Text())) {
            user->Coins = *total;
          } else {
            // The server took the purchase; the copy catches up with the next
            // reply that carries the total.
            engine::LogWarning("SetCoinPurchase: the reply carries no coin total, coins left at " +
                               std::to_string(user->Coins));
          }
        }
        if (callback) callback(accepted);
      });
}

}  // namespace rask
