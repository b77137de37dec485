// The coin wallet: the server holds the coins and the record keeps a copy,
// the total the server confirmed last. Every coin request of a user goes
// through one line (datastore/CoinWrites.h) with one request in flight, so
// that a reply never carries a total that another write of the same player
// has overtaken.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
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

// Marks the line's writer running for as long as the task's frame lives, so
// that a writer stopped with its object lets the next change start another.
class CoinWriterRunning {
 public:
  explicit CoinWriterRunning(CoinWrites& writes) : line(writes) { line.Writing = true; }
  ~CoinWriterRunning() {
    line.Writing = false;
    line.Sending.reset();
  }
  CoinWriterRunning(const CoinWriterRunning&) = delete;
  CoinWriterRunning& operator=(const CoinWriterRunning&) = delete;

 private:
  CoinWrites& line;
};

}  // namespace

void ke_DataBase::SaveNewCoins(std::int32_t newCoins) {
  if (newCoins <= 0 || !IsSignedIn()) return;
  QueueCoins(CoinChange::By(newCoins));
}

bool ke_DataBase::SubtractCoins(std::int32_t coins) {
  if (!IsSignedIn()) return false;
  if (coins < 0) {
    GetEngine().GetLog().Warning("SubtractCoins: " + std::to_string(coins) +
                                 " is not an amount to spend, coins will not be saved!");
    return false;
  }
  if (CoinLine()->Projected() - coins < 0) {
    GetEngine().GetLog().Warning("User wallet can't be negative, coins will not be saved!.");
    return false;
  }
  QueueCoins(CoinChange::By(-std::int64_t{coins}));
  return true;
}

void ke_DataBase::SavenAllCoins(std::int32_t Coins) {
  if (!IsSignedIn()) return;
  QueueCoins(CoinChange::SetTo(Coins));
}

// The task only hands the total to the line; the line's writer sends it.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
engine::Task ke_DataBase::SetGameCoins(std::int32_t coins) {
  QueueCoins(CoinChange::SetTo(coins));
  co_return;
}

void ke_DataBase::SetCoinPurchase(TROV::Veyn::CoinPurchaseData data, std::function<void(bool)> callback) {
  if (!IsSignedIn() || !HasSettings("record a coin purchase")) {
    GetEngine().GetLog().Error("SetCoinPurchase: no signed-in player, the purchase of " + data.productID +
                               " was not sent");
    if (callback) callback(false);
    return;
  }
  const std::shared_ptr<CoinWrites>& line = CoinLine();
  line->Purchases.push_back({std::move(data), std::move(callback)});
  if (!line->Writing) StartTask("SetGameCoins", WriteCoins(line));
}

void ke_DataBase::CoinsChangedOnServer(std::int32_t change, std::int32_t serverTotal) {
  if (!IsSignedIn()) return;
  LocalUser->Coins = serverTotal;
  if (coinWrites != nullptr && coinWrites->User == LocalUser && coinWrites->Writing) {
    coinWrites->Settle = true;
    coinWrites->ChangedElsewhere += change;
  }
  FireUpdateData();
}

bool ke_DataBase::IsSavingCoins() const {
  return coinWrites != nullptr && coinWrites->User == LocalUser && coinWrites->Writing;
}

const std::shared_ptr<CoinWrites>& ke_DataBase::CoinLine() {
  if (coinWrites == nullptr || coinWrites->User != LocalUser) {
    ForgetCoinLine();
    coinWrites = std::make_shared<CoinWrites>(LocalUser);
  }
  return coinWrites;
}

void ke_DataBase::ForgetCoinLine() {
  if (coinWrites == nullptr) return;
  // A running writer drops what waits itself once it finds its player gone.
  if (!coinWrites->Writing) DropCoinWrites(*coinWrites, "its player is not signed in");
  coinWrites.reset();
}

void ke_DataBase::QueueCoins(CoinChange change) {
  const std::shared_ptr<CoinWrites>& line = CoinLine();
  if (line->Waiting) {
    line->Waiting->Then(change);
  } else {
    line->Waiting = change;
  }
  if (!line->Writing) StartTask("SetGameCoins", WriteCoins(line));
}

void ke_DataBase::DropCoinWrites(CoinWrites& line, std::string_view why) {
  engine::Log& log = GetEngine().GetLog();
  if (line.Waiting) log.Warning("Coins not saved: " + std::string(why));
  line.Waiting.reset();
  line.Settle = false;
  auto purchases = std::move(line.Purchases);
  line.Purchases.clear();
  for (WaitingCoinPurchase& purchase : purchases) {
    log.Error("SetCoinPurchase: the purchase of " + purchase.Data.productID +
              " was not sent: " + std::string(why));
    if (purchase.Callback) purchase.Callback(false);
  }
}

engine::Task ke_DataBase::WriteCoins(std::shared_ptr<CoinWrites> line) {
  const CoinWriterRunning running(*line);
  while (line->HasWork()) {
    if (!IsSignedInAs(line->User)) {
      DropCoinWrites(*line, "its player is not signed in");
      co_return;
    }
    // A purchase goes first: the player waits on it, and its coins may be
    // what a waiting spend needs.
    if (!line->Purchases.empty()) {
      WaitingCoinPurchase purchase = std::move(line->Purchases.front());
      line->Purchases.pop_front();
      co_await SendCoinPurchase(line, std::move(purchase));
      continue;
    }
    line->Sending = line->Waiting.value_or(CoinChange{});
    line->Waiting.reset();
    line->Settle = false;
    co_await SendCoins(line);
    line->Sending.reset();
  }
}

engine::Task ke_DataBase::SendCoins(std::shared_ptr<CoinWrites> line) {
  engine::Engine& engine = GetEngine();
  const std::shared_ptr<LoginUserInfo> user = line->User;
  net::HttpClient* http = engine.Http();
  if (!HasSettings("save the coins")) co_return;
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot save the coins");
    co_return;
  }
  const CoinChange change = *line->Sending;
  const std::int64_t wanted = change.After(user->Coins);
  if (wanted < 0) {
    engine.GetLog().Warning("User wallet can't be negative, coins will not be saved!.");
    co_return;
  }

  const std::int32_t total = ClampToInt32(wanted);
  protocol::Form form =
      change.Total ? protocol::CoinsSetForm(user->ID, total, Data->SecretKey)
                   : protocol::CoinsChangeForm(user->ID, total, ClampToInt32(change.Change), Data->SecretKey);
  line->ChangedElsewhere = 0;
  net::HttpRequestPtr request = http->Post(DataBaseURL(), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Save)) {
    // A server that applies changes names its total; one that only sets
    // totals has the one sent, plus what was changed there meanwhile.
    const auto named = protocol::ParseCoinsSavedTotal(request->Body());
    user->Coins = named ? *named : ClampToInt32(std::int64_t{total} + line->ChangedElsewhere);
    engine.GetLog().Info("Player coins store successfully!");
    FireUpdateData();
  } else {
    engine.GetLog().Info(request->Body());
  }
  line->ChangedElsewhere = 0;
  request.reset();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
engine::Task ke_DataBase::SendCoinPurchase(std::shared_ptr<CoinWrites> line, WaitingCoinPurchase purchase) {
  engine::Engine& engine = GetEngine();
  const std::shared_ptr<LoginUserInfo> user = line->User;
  net::HttpClient* http = engine.Http();
  if (http == nullptr || !HasSettings("record a coin purchase")) {
    if (http == nullptr) engine.GetLog().Error("ke_DataBase: no HTTP client, cannot record a coin purchase");
    if (purchase.Callback) purchase.Callback(false);
    co_return;
  }

  protocol::Form form =
      protocol::CoinPurchaseForm(user->ID, user->ID, TROV::Veyn::ToJson(purchase.Data), Data->SecretKey);
  net::HttpRequestPtr request = http->Post(DataBaseURL(), std::move(form).TakeFields());
  co_await request;

  const VeynResult result(request);
  result.Print();
  const bool accepted = result.resultState == VeynResult::Status::Success;
  if (accepted) {
    if (const auto total = protocol::ParseInt32(result.Text())) {
      user->Coins = *total;
    } else {
      // The server took the purchase; the copy catches up with the next
      // reply that carries the total.
      engine.GetLog().Warning("SetCoinPurchase: the reply carries no coin total, coins left at " +
                              std::to_string(user->Coins));
    }
  }
  request.reset();
  if (purchase.Callback) purchase.Callback(accepted);
}

}  // namespace rask
