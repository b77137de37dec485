#pragma once
// The coin writes of one signed-in user, one request at a time. A change that
// comes while a write is in flight waits, merged with any other waiting
// change, and goes out computed from the total the server confirmed last, so
// that no write undoes another; a coin-pack purchase takes its turn in the
// same line, so the total its reply carries is the latest one too.
//
// Internal to the data store (ke_DataBase_Coins.cpp drives it).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "backend/LoginUserInfo.h"
#include "datastore/CoinPurchaseData.h"

namespace rask {

struct CoinChange {
  // Set outright (SavenAllCoins); the changes after it add to it.
  std::optional<std::int64_t> Total;
  std::int64_t Change = 0;

  static CoinChange By(std::int64_t change) { return {std::nullopt, change}; }
  static CoinChange SetTo(std::int64_t total) { return {total, 0}; }

  // The total once this change is made to `confirmed`.
  std::int64_t After(std::int64_t confirmed) const { return (Total ? *Total : confirmed) + Change; }
  // This change followed by next: a total set outright drops what came before it.
  void Then(const CoinChange& next) {
    if (next.Total) {
      *this = next;
    } else {
      Change += next.Change;
    }
  }
};

struct WaitingCoinPurchase {
  TROV::Veyn::CoinPurchaseData Data;
  std::function<void(bool)> Callback;
};

struct CoinWrites {
  explicit CoinWrites(std::shared_ptr<LoginUserInfo> user) : User(std::move(user)) {}

  // The record these writes are for; its Coins is the last confirmed total.
  std::shared_ptr<LoginUserInfo> User;
  // The line's writer task runs (a request is in flight or about to go).
  bool Writing = false;
  // The change in flight; none while a purchase is.
  std::optional<CoinChange> Sending;
  std::optional<CoinChange> Waiting;
  std::deque<WaitingCoinPurchase> Purchases;
  // Another request changed the coins on the server while a write was in
  // flight (a clan paid for at its creation). Whether that write's reply
  // counts the change is not known, so one more write follows to settle the
  // total; a server that replies without a total gets the change folded in.
  bool Settle = false;
  std::int64_t ChangedElsewhere = 0;

  bool HasWork() const { return Waiting.has_value() || !Purchases.empty() || Settle; }
  // The total once everything sent and waiting is confirmed; purchases are
  // left out, their coins are the server's to say.
  std::int64_t Projected() const {
    std::int64_t total = User->Coins;
    if (Sending) total = Sending->After(total);
    if (Waiting) total = Waiting->After(total);
    return total;
  }
};

}  // namespace rask
