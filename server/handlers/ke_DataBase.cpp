// The DataBase script: one request kind per "typ". Kinds 1, 3 and 4 name the
// account by login name, kinds 6, 7 and 8 by decimal account number; each
// kind's hash covers the value that names the account. Every kind writes,
// so a banned account is refused with the sign-in's ban reply.

#include <cstdio>
#include <optional>

#include "protocol/CoinPurchaseData.h"
#include "protocol/Fields.h"
#include "protocol/FriendList.h"
#include "protocol/MetaDataJson.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/NickText.h"
#include "server/handlers/Scripts.h"
#include "server/shop/CoinPackCatalog.h"
#include "server/shop/ReceiptValidator.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
namespace tok = protocol::token;
using protocol::DataBaseTyp;

namespace {

ScriptReply NoSuchAccount() { return reply::Refused("User not found.", "not_found"); }

// Progress and play time are the saves every match sends, so their ban check
// rides in the write's own statement (BanGuard::SkipBanned): the common case
// costs one statement. Only when nothing was written does the full check run,
// to tell a banned account (the ban reply) from a missing one. A ban lifted
// in between leaves an account that exists and may write: it gets its write.
// A form refused for its fields (`invalid`) still hears first that its
// account is banned, as every other save does.
template <typename Write>
ScriptReply SaveUnlessBanned(const HandlerServices& s, std::string_view name,
                             std::optional<ScriptReply> invalid, const Write& write) {
  if (invalid) {
    if (auto banned = RefuseBannedWriter(s, name)) return std::move(*banned);
    return std::move(*invalid);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::optional<ScriptReply> written = write();
    if (written) return std::move(*written);
    auto state = s.store.FindBanState(name);
    if (!state) return ReplyForStoreError(state.Err());
    if (!state.Value().AccountExists) break;
    if (state.Value().Banned()) {
      if (auto banned = RefuseBannedWriter(s, name)) return std::move(*banned);
    }
  }
  return NoSuchAccount();
}

ScriptReply Progress(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::ProgressSave(name.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto kills = fields.Int(pf::Kills);
  auto deaths = fields.Int(pf::Deaths);
  auto score = fields.Int(pf::Score);
  std::optional<ScriptReply> invalid;
  if (!kills || !deaths || !score) {
    invalid = reply::BadRequest(!kills    ? kills.ErrorText()
                                : !deaths ? deaths.ErrorText()
                                          : score.ErrorText());
  } else if (kills.Value() < 0 || deaths.Value() < 0) {
    // Penalties can take a score below zero; refusing it would lose the
    // match's kills and deaths with it.
    invalid = reply::BadRequest("kills and deaths must not be negative");
  }
  return SaveUnlessBanned(s, name.Value(), std::move(invalid), [&]() -> std::optional<ScriptReply> {
    auto saved =
        s.store.SetProgress(name.Value(), kills.Value(), deaths.Value(), score.Value(), BanGuard::SkipBanned);
    if (!saved) return ReplyForStoreError(saved.Err());
    if (saved.Value() == WriteOutcome::Applied) return reply::Token(tok::Success);
    return std::nullopt;
  });
}

ScriptReply PlayTime(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::PlayTime(name.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto seconds = fields.Int(pf::PlayTime);
  std::optional<ScriptReply> invalid;
  if (!seconds) {
    invalid = reply::BadRequest(seconds.ErrorText());
  } else if (seconds.Value() < 0) {
    invalid = reply::BadRequest("play time must not be negative");
  }
  return SaveUnlessBanned(s, name.Value(), std::move(invalid), [&]() -> std::optional<ScriptReply> {
    auto total = s.store.AddPlayTime(name.Value(), seconds.Value(), BanGuard::SkipBanned);
    if (!total) return ReplyForStoreError(total.Err());
    if (total.Value()) return reply::Token(tok::PlayTimeSaved);
    return std::nullopt;
  });
}

ScriptReply NickChange(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::NickChange(name.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  if (auto banned = RefuseBannedWriter(s, name.Value())) return std::move(*banned);
  auto nick = fields.Text(pf::Nick, limit::Nick);
  if (!nick) return reply::BadRequest(nick.ErrorText());
  if (auto checked = CheckShownText(nick.Value(), "the nick name", limit::Nick); !checked) {
    return reply::Refused("Invalid nick name: " + checked.ErrorText() + ".", "invalid_nick");
  }
  if (auto checked = CheckNickCharacters(nick.Value(), "the nick name"); !checked) {
    return reply::Refused("Invalid nick name: " + checked.ErrorText() + ".", "invalid_nick");
  }
  auto changed = s.store.SetNick(name.Value(), nick.Value());
  if (!changed) return ReplyForStoreError(changed.Err());
  switch (changed.Value()) {
    case NickOutcome::Changed:
      return reply::Token(tok::NickChanged);
    case NickOutcome::NotFound:
      return NoSuchAccount();
    case NickOutcome::Taken:
      // The account scripts' code for a name that is taken.
      return reply::Code(static_cast<std::int32_t>(protocol::LoginErrorCode::UserAlreadyRegister));
  }
  return reply::StoreError("unknown nick outcome");
}

ScriptReply Friends(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::FriendList(name.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  if (auto banned = RefuseBannedWriter(s, name.Value())) return std::move(*banned);
  auto line = fields.Text(protocol::field::Friends, limit::FriendList);
  if (!line) return reply::BadRequest(line.ErrorText());
  const auto friends = protocol::SplitFriendList(line.Value());
  if (friends.size() > protocol::MaxFriends) return reply::BadRequest("too many friends");
  for (const auto& entry : friends) {
    if (auto checked = CheckName(entry, "a friend's name", limit::Name); !checked) {
      return reply::BadRequest(checked.ErrorText());
    }
  }
  auto account = s.store.FindAccountByName(name.Value());
  if (!account) return ReplyForStoreError(account.Err());
  if (!account.Value()) return NoSuchAccount();
  auto saved = s.store.SetFriends(account.Value()->Id, friends);
  if (!saved) return ReplyForStoreError(saved.Err());
  return saved.Value() == WriteOutcome::Applied ? reply::Token(tok::Success) : NoSuchAccount();
}

// Kinds 6 to 8 carry the account number in "name".
Result<std::int32_t> AccountNumber(const FieldReader& fields) {
  RASK_TRY_ASSIGN(const std::int32_t id, fields.Int(pf::Name));
  if (id <= 0) return MakeError(ErrorCode::Invalid, "field \"name\" is not an account number");
  return id;
}

// The client's secret lets anyone send any total, so a rise beyond what play
// can earn is refused, and noted for operators (`rask admin flagged-coins`).
std::optional<ScriptReply> RefuseCoinRise(const HandlerServices& s, const ScriptRequest& request,
                                          std::int32_t id, std::int64_t rise) {
  if (rise <= 0) return std::nullopt;
  auto account = s.store.FindAccountById(id);
  if (!account) return ReplyForStoreError(account.Err());
  if (!account.Value()) return std::nullopt;  // the write reports it
  auto gained = s.store.ClientCoinGainsSince(id, s.store.Now() - 3600);
  if (!gained) return ReplyForStoreError(gained.Err());
  if (rise <= s.settings.MaxCoinRisePerRequest && gained.Value() + rise <= s.settings.MaxCoinRisePerHour) {
    return std::nullopt;
  }
  CoinFlag flag;
  flag.AccountId = id;
  flag.CoinsBefore = account.Value()->Coins;
  flag.CoinsAsked = account.Value()->Coins + rise;
  flag.Address = request.PeerAddress;
  if (auto flagged = s.store.FlagCoins(flag); !flagged) return ReplyForStoreError(flagged.Err());
  return reply::Refused("The coin total rose faster than the game allows.", "coins_flagged");
}

// A "typ" 6 that carries its change: applied to the stored total in one
// step, so that clients sharing an account never undo each other's changes
// (the total in "coins" is only for servers that cannot do this). The reply
// tells the client the total it now has.
ScriptReply CoinsChange(const HandlerServices& s, const ScriptRequest& request, std::int32_t id,
                        const FieldReader& fields) {
  auto change = fields.Int(pf::CoinChange);
  if (!change) return reply::BadRequest(change.ErrorText());
  if (auto refused = RefuseCoinRise(s, request, id, change.Value())) return std::move(*refused);
  auto changed = s.store.ChangeCoins(id, change.Value(), "change");
  if (!changed) return ReplyForStoreError(changed.Err());
  switch (changed.Value().Outcome) {
    case CoinOutcome::Applied:
      return reply::Ok(protocol::FormatCoinsSavedReply(changed.Value().Coins), std::string(tok::Save));
    case CoinOutcome::Insufficient:
      return reply::Refused("Not enough coins.", "insufficient");
    case CoinOutcome::Overflow:
      return reply::Refused("The coin balance is full.", "overflow");
    case CoinOutcome::NotFound:
      return NoSuchAccount();
    case CoinOutcome::AlreadyCredited:
      break;
  }
  return reply::StoreError("unexpected coin outcome for a change");
}

ScriptReply CoinsSet(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto id = AccountNumber(fields);
  if (!id) return reply::BadRequest(id.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::CoinsSet(id.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  if (auto banned = RefuseBannedWriter(s, id.Value())) return std::move(*banned);
  if (fields.Has(pf::CoinChange)) return CoinsChange(s, request, id.Value(), fields);
  auto coins = fields.Int(pf::Coins);
  if (!coins) return reply::BadRequest(coins.ErrorText());
  if (coins.Value() < 0) return reply::Refused("Coins can't be negative.", "negative");
  {
    auto account = s.store.FindAccountById(id.Value());
    if (!account) return ReplyForStoreError(account.Err());
    if (account.Value()) {
      const std::int64_t rise = std::int64_t{coins.Value()} - account.Value()->Coins;
      if (auto refused = RefuseCoinRise(s, request, id.Value(), rise)) return std::move(*refused);
    }
  }
  auto set = s.store.SetCoins(id.Value(), coins.Value(), "set");
  if (!set) return ReplyForStoreError(set.Err());
  if (set.Value().Outcome == CoinOutcome::NotFound) return NoSuchAccount();
  return reply::Token(tok::Save);
}

ScriptReply CoinPurchase(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto id = AccountNumber(fields);
  if (!id) return reply::BadRequest(id.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::Basic(id.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  if (auto banned = RefuseBannedWriter(s, id.Value())) return std::move(*banned);
  auto data = fields.Text(pf::Data, limit::Receipt + 512);
  if (!data) return reply::BadRequest(data.ErrorText());
  auto purchase = protocol::ParseCoinPurchaseData(data.Value());
  if (!purchase) return reply::BadRequest("\"data\" is not a coin purchase: " + purchase.ErrorText());
  auto validated = s.receipts.Validate(purchase.Value().receipt);
  if (!validated) {
    return reply::Refused("The purchase could not be verified: " + validated.ErrorText() + ".",
                          "bad_receipt");
  }
  if (validated.Value().ProductId != purchase.Value().productID) {
    return reply::Refused("The receipt is for another product.", "bad_receipt");
  }
  // A receipt is worth coins only to the account that bought it.
  if (validated.Value().AccountId != id.Value()) {
    return reply::Refused("The receipt is for another account.", "bad_receipt");
  }
  // The amount comes from the server's catalogue, never from "coins".
  const auto pack = s.coinPacks.Find(validated.Value().ProductId);
  if (!pack) return reply::Refused("Unknown coin pack " + validated.Value().ProductId + ".", "unknown_pack");
  CoinPackReceipt receipt;
  receipt.TransactionId = validated.Value().TransactionId;
  receipt.ProductId = pack->ProductId;
  receipt.Coins = pack->Coins;
  receipt.Receipt = purchase.Value().receipt;
  auto credited = s.store.CreditReceipt(id.Value(), receipt);
  if (!credited) return ReplyForStoreError(credited.Err());
  switch (credited.Value().Outcome) {
    case CoinOutcome::Applied:
      return reply::Ok(protocol::FormatCoinPurchaseReply(credited.Value().Coins), std::string(tok::Success));
    case CoinOutcome::AlreadyCredited:
      // A replay (the client lost the first reply, or redelivers a purchase
      // the store has not confirmed) credits nothing and answers like the
      // first time with the balance now, so the client can confirm it.
      return reply::Ok(protocol::FormatCoinPurchaseReply(credited.Value().Coins), std::string(tok::Success));
    case CoinOutcome::NotFound:
      return NoSuchAccount();
    case CoinOutcome::Overflow:
      return reply::Refused("The coin balance is full.", "overflow");
    case CoinOutcome::Insufficient:
      break;
  }
  return reply::StoreError("unexpected coin outcome for a receipt");
}

ScriptReply SaveValue(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto id = AccountNumber(fields);
  if (!id) return reply::BadRequest(id.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::Basic(id.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  if (auto banned = RefuseBannedWriter(s, id.Value())) return std::move(*banned);
  auto key = fields.Text(pf::Key, limit::ValueKey);
  auto data = fields.Text(pf::Data, limit::Value);
  if (!key || !data) return reply::BadRequest(!key ? key.ErrorText() : data.ErrorText());
  // A key is any text the client's caller chose; it is bound as an SQL
  // parameter and never sent back, so only the length (above) and what the
  // store can keep are checked.
  if (!IsUtf8WithoutNul(key.Value())) return reply::BadRequest("the key is not UTF-8 text");
  std::string value = data.Value();
  if (key.Value() == protocol::MetaDataKey) {
    // The metadata travels inside the user record: store it in the one
    // compact form that the record can carry.
    auto meta = protocol::ParseMetaData(value);
    if (!meta) return reply::BadRequest("\"data\" is not user metadata: " + meta.ErrorText());
    value = protocol::FormatMetaData(meta.Value());
  } else if (!value.empty() && !IsStorableText(value)) {
    return reply::BadRequest("\"data\" holds a character that is not allowed");
  }
  auto saved = s.store.SaveValue(id.Value(), key.Value(), value);
  if (!saved) return ReplyForStoreError(saved.Err());
  return saved.Value() == WriteOutcome::Applied ? reply::Token(tok::Save) : NoSuchAccount();
}

}  // namespace

ScriptReply ke_DataBase::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto typ = fields.Int(pf::Typ);
  if (!typ) return reply::BadRequest(typ.ErrorText());
  ScriptReply result;
  switch (static_cast<DataBaseTyp>(typ.Value())) {
    case DataBaseTyp::Progress:
      result = Progress(services, request, fields);
      break;
    case DataBaseTyp::PlayTime:
      result = PlayTime(services, request, fields);
      break;
    case DataBaseTyp::NickChange:
      result = NickChange(services, request, fields);
      break;
    case DataBaseTyp::FriendList:
      result = Friends(services, request, fields);
      break;
    case DataBaseTyp::CoinsSet:
      result = CoinsSet(services, request, fields);
      break;
    case DataBaseTyp::CoinPurchase:
      result = CoinPurchase(services, request, fields);
      break;
    case DataBaseTyp::SaveValue:
      result = SaveValue(services, request, fields);
      break;
    default:
      result = reply::BadRequest("unknown \"typ\" " + std::to_string(typ.Value()));
      break;
  }
  result.Kind = "typ=" + std::to_string(typ.Value());
  return result;
}

}  // namespace rask::server
