/*
 * Plays one account against the server and predicts, field by field, what the store must hold
 * afterwards. SendOne copies the confirmed state, applies one random request to the copy, and lets
 * the copy replace the confirmed state only when the reply carries the expected token. Without a
 * reply a changed copy is kept as pending, and Run sends nothing more until CheckAndSettle has
 * compared the store with both states and adopted what it found. Register has to come first, since
 * it supplies the account id and the opening balance.
 */
#include "reliability/PlayerLoad.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "protocol/CoinPurchaseData.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/PurchasesList.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "support/TestPaths.h"

namespace rask::testing {
namespace {

struct ShopItem {
  std::int32_t Id = 0;
  std::int32_t Price = 0;
};

// The weapons a player can buy, from the shipped content the server reads.
const std::vector<ShopItem>& ShopItems() {
  // Built once on first use; if several player threads arrive together, one builds the list and
  // the others wait. Content that does not parse gives an empty list, and the shop case then sends
  // nothing.
  static const std::vector<ShopItem> items = [] {
    std::vector<ShopItem> out;
    std::ifstream in(ContentDir() / "Weapons.json");
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) return out;
    std::int32_t index = 0;
    // The index also advances over weapons that are not for sale, because an id is the position in
    // the full list: if only entries 0 and 2 are purchasable, the ids are 0 and 2, not 0 and 1.
    for (const auto& weapon : json["Weapons"]) {
      if (weapon.value("purchasable", false)) out.push_back({index, weapon.value("price", 0)});
      ++index;
    }
    return out;
  }();
  return items;
}

constexpr const char* CoinPack = "rask.coins.1000";
constexpr std::int64_t CoinPackCoins = 1000;

std::string PasswordOf(const std::string& name) { return "pw-" + name + "-reliable"; }

}  // namespace

std::string Describe(const AccountState& s) {
  return "kills " + std::to_string(s.Kills) + " deaths " + std::to_string(s.Deaths) + " score " +
         std::to_string(s.Score) + " coins " + std::to_string(s.Coins) + " play " +
         std::to_string(s.PlayTime) + " purchases \"" + s.Purchases + "\" tickets " +
         std::to_string(s.Tickets) + " receipts " + std::to_string(s.Receipts);
}

std::optional<AccountState> ReadAccount(const StoreView& file, std::int32_t id) {
  const std::string key = std::to_string(id);
  auto rows = file.Rows(
      "SELECT p.kills, p.deaths, p.score, a.coins, p.play_time, a.purchases FROM accounts a"
      " JOIN progress p ON p.account_id = a.id WHERE a.id = $1",
      {key});
  auto tickets = file.Value("SELECT COUNT(*) FROM tickets WHERE account_id = $1", {key});
  auto receipts = file.Value("SELECT COUNT(*) FROM coin_receipts WHERE account_id = $1", {key});
  // A missing row and a query without a result both come back as none, so the caller cannot tell a
  // missing account from an unreadable store.
  if (!rows || rows->size() != 1 || !tickets || !receipts) return std::nullopt;
  const auto& r = rows->front();
  AccountState state;
  state.Kills = std::stoll(r[0]);
  state.Deaths = std::stoll(r[1]);
  state.Score = std::stoll(r[2]);
  state.Coins = std::stoll(r[3]);
  state.PlayTime = std::stoll(r[4]);
  state.Purchases = r[5];
  state.Tickets = std::stoll(*tickets);
  state.Receipts = std::stoll(*receipts);
  return state;
}

bool PlayerLoad::Register(const CampaignServer& server, const std::string& playerName) {
  name = playerName;
  const std::string password = PasswordOf(name);
  protocol::RegistrationData data;
  data.UserName = name;
  data.NickName = name;
  data.Password = password;
  data.EmailVerification = 1;
  if (server.Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, CampaignSecret)).Body !=
      "success") {
    return false;
  }
  auto record = protocol::ParseUserRecord(server.Post("ke_Login", protocol::LoginForm(name, password)).Body);
  if (!record) return false;
  id = record.Value().ID;
  // The opening balance comes from the server; the other fields of the model stay zero or empty,
  // and a new account has to match that at the first check.
  confirmed.Coins = record.Value().Coins;
  return true;
}

void PlayerLoad::Run(const CampaignServer& server, std::mt19937& random, const std::atomic<bool>& stop) {
  // A player whose last write went unanswered waits for the check first.
  if (pending || pendingRegistration) return;
  while (!stop) {
    const Outcome outcome = SendOne(server, random);
    if (outcome == Outcome::NoReply) return;
    if (outcome == Outcome::Acknowledged) ++acknowledged;
  }
}

PlayerLoad::Outcome PlayerLoad::SendOne(const CampaignServer& server, std::mt19937& random) {
  AccountState next = confirmed;
  // The number rises even when nothing is sent in the end, so this player's tickets, receipts and
  // further accounts never reuse one: player0 at serial 12 would register player0r12 or name its
  // receipt player0-12.
  const std::string serialText = std::to_string(++serial);
  protocol::Form form;
  std::string script = "ke_DataBase";
  std::string token(protocol::token::Success);
  std::optional<std::string> registration;

  // Only weapons that the confirmed state can pay for and does not own yet, so a refusal by the
  // shop is never an expected answer.
  std::vector<ShopItem> affordable;
  if (auto owned = protocol::DecompilePurchases(confirmed.Purchases)) {
    for (const auto& item : ShopItems()) {
      if (item.Price <= confirmed.Coins &&
          !protocol::OwnsPurchase(owned.Value(), ShopItemType::Weapon, item.Id)) {
        affordable.push_back(item);
      }
    }
  }
  switch (std::uniform_int_distribution<int>(0, 7)(random)) {
    case 0:
      next.Kills += 1;
      next.Deaths += 2;
      next.Score += 10;
      form = protocol::ProgressSaveForm(name, static_cast<std::int32_t>(next.Kills),
                                        static_cast<std::int32_t>(next.Deaths),
                                        static_cast<std::int32_t>(next.Score), CampaignSecret);
      break;
    case 1:
      next.PlayTime += 7;
      form = protocol::PlayTimeForm(name, 7, CampaignSecret);
      token = protocol::token::PlayTimeSaved;
      break;
    case 2: {
      // Earned or spent; a spend beyond the balance is refused.
      const std::int32_t change = std::uniform_int_distribution<int>(-300, 250)(random);
      // The form carries both the new total and the change. With 100 coins and a change of -300
      // the total is -200, and that negative total is what lets the refusal be accepted further
      // down.
      next.Coins += change;
      form = protocol::CoinsChangeForm(id, static_cast<std::int32_t>(next.Coins), change, CampaignSecret);
      token = protocol::token::Save;
      break;
    }
    case 3: {
      // Nothing is sent here; Refused just lets Run draw again.
      if (affordable.empty()) return Outcome::Refused;
      const ShopItem item = affordable[random() % affordable.size()];
      auto owned = protocol::DecompilePurchases(confirmed.Purchases).Value();
      owned.push_back({static_cast<std::int32_t>(ShopItemType::Weapon), item.Id});
      next.Purchases = protocol::CompilePurchases(owned);
      next.Coins -= item.Price;
      script = "ke_Shop";
      form = protocol::ShopPurchaseForm(name, id, item.Price, next.Purchases, CampaignSecret);
      token = protocol::token::Done;
      break;
    }
    case 4:
      next.Tickets += 1;
      script = "ke_Support";
      form = protocol::SupportSubmitForm(name, "Ticket " + serialText,
                                         "Something happened, number " + serialText, CampaignSecret);
      break;
    case 5: {
      // Credit and receipt move together in the model, so a store that holds only one of them
      // matches neither state.
      next.Coins += CoinPackCoins;
      next.Receipts += 1;
      auto receipt =
          protocol::IssueLocalStoreReceipt(id, name + "-" + serialText, CoinPack, CampaignReceiptKey);
      const std::string data = protocol::FormatCoinPurchaseData(
          {CoinPack, static_cast<std::int32_t>(CoinPackCoins), receipt.Value()});
      form = protocol::CoinPurchaseForm(id, id, data, CampaignSecret);
      break;
    }
    case 6: {
      registration = name + "r" + serialText;
      const std::string password = PasswordOf(*registration);
      protocol::RegistrationData data;
      data.UserName = *registration;
      data.NickName = *registration;
      data.Password = password;
      data.EmailVerification = 1;
      script = "ke_RegisterWithEmail";
      form = protocol::RegistrationForm(data, CampaignSecret);
      break;
    }
    default:
      // A read between the writes.
      script = "ke_Login";
      form = protocol::LoginForm(name, PasswordOf(name));
      break;
  }
  const Reply reply = server.Post(script, form);
  if (reply.Transport) {
    ++unanswered;
    // A registration leaves the player's own state unchanged, so it is tracked by name instead. A
    // read or a coin change of 0 also leaves next equal to confirmed, and then there is nothing to
    // settle.
    if (registration) {
      pendingRegistration = registration;
    } else if (!(next == confirmed)) {
      pending = next;
    }
    return Outcome::NoReply;
  }
  if (script == "ke_Login") {
    // The record read back must show the acknowledged state.
    auto record = protocol::ParseUserRecord(reply.Body);
    if (!record || record.Value().Coins != confirmed.Coins || record.Value().Kills != confirmed.Kills) {
      wrongReplies.push_back("sign-in shows another state than acknowledged: " + reply.Body.substr(0, 200));
      return Outcome::Wrong;
    }
    // Refused keeps a read out of the acknowledged writes that Run counts.
    return Outcome::Refused;
  }
  if (reply.Status == 200 && protocol::HasToken(reply.Body, token)) {
    if (registration) {
      registered.insert(*registration);
    } else {
      confirmed = next;
    }
    return Outcome::Acknowledged;
  }
  // Refusals the load provokes on purpose: a spend beyond the balance, and
  // earnings beyond what the server lets a client gain in an hour.
  if (script == "ke_DataBase" && reply.Body.find("Not enough coins") != std::string::npos && next.Coins < 0) {
    return Outcome::Refused;
  }
  // Accepted only for a request that raises the balance; the same text in answer to a spend falls
  // through to the wrong replies.
  if (script == "ke_DataBase" && reply.Body.find("rose faster than the game allows") != std::string::npos &&
      next.Coins > confirmed.Coins) {
    return Outcome::Refused;
  }
  wrongReplies.push_back(script + " answered " + std::to_string(reply.Status) + " " +
                         reply.Body.substr(0, 200));
  return Outcome::Wrong;
}

std::vector<std::string> PlayerLoad::CheckAndSettle(const StoreView& file,
                                                    const std::set<std::string>& storedNames) {
  std::vector<std::string> failures = std::move(wrongReplies);
  wrongReplies.clear();
  const auto stored = ReadAccount(file, id);
  if (!stored) {
    failures.push_back(name + ": the account is gone");
    return failures;
  }
  const bool asAcknowledged = *stored == confirmed;
  // The whole state is compared at once, which is what finds a half-done write. If a coin pack
  // went unanswered at 500 coins and 0 receipts, the store may hold 500 and 0 or 1500 and 1; 1500
  // and 0 is a failure.
  const bool asUnanswered = pending && *stored == *pending;
  if (!asAcknowledged && !asUnanswered) {
    failures.push_back(name + ": the store holds " + Describe(*stored) + "; acknowledged " +
                       Describe(confirmed) +
                       (pending ? "; or after the unanswered write " + Describe(*pending) : std::string()));
  }
  // Every coin movement is in the ledger, so the balance is the sum of its lines.
  const auto ledger = file.Value("SELECT COALESCE(SUM(delta), 0) FROM coin_ledger WHERE account_id = $1",
                                 {std::to_string(id)});
  if (!ledger || std::stoll(*ledger) != stored->Coins) {
    failures.push_back(name + ": coins " + std::to_string(stored->Coins) + " but the ledger sums to " +
                       ledger.value_or("?"));
  }
  for (const auto& other : registered) {
    if (storedNames.count(other) == 0) {
      failures.push_back(name + ": the acknowledged registration of " + other + " is gone");
    }
  }
  // An unanswered registration may be absent without a failure, but once seen in the store it must
  // be there at every later check.
  if (pendingRegistration && storedNames.count(*pendingRegistration) != 0)
    registered.insert(*pendingRegistration);
  pendingRegistration.reset();
  // Taken even after a mismatch, so that one loss is not reported again in each later cycle and
  // the next load builds on what the store really holds.
  confirmed = *stored;
  pending.reset();
  return failures;
}

}  // namespace rask::testing
