/*
 * Turns the clan windows' calls into requests to the Clans script and writes the outcome into the
 * caller's ClanCallResult. Each call is a coroutine that waits for Send, stops if no body came
 * back, and otherwise parses the reply or looks for the done token. A confirmed join or leave, or
 * a member list that lacks the player, goes through SetOwnClan, which updates the user record and
 * tells the store's listeners. The result object is passed by reference, so it must outlive the
 * task.
 */
#include "game/framework/ClanServerLink.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/UserClanRecord.h"
#include "backend/ke_ClanRecord.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "protocol/ClanReply.h"
#include "protocol/ClanRequests.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"

namespace rask {

namespace {

using protocol::ClanType;

// A refusal is the script's own sentence; a runaway body is cut so a label
// stays a line.
constexpr std::size_t MaxShownReply = 160;

// Null for a missing store, a guest or nobody signed in. The shared pointer lets a coroutine hold
// on to the record across its wait, even if the store switches to another user.
std::shared_ptr<LoginUserInfo> SignedInUser() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || !store->isLogged() || store->isGuest()) return nullptr;
  return store->LocalUser;
}

std::string Shown(std::string_view body) {
  const auto first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "The server did not say why.";
  // The last position is certain to exist, since a non-blank character was found above. For " no
  // \n" first is 1 and last is 2, so two characters are kept: "no".
  body = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
  std::string text(body.substr(0, MaxShownReply));
  // The dots come on top of the limit: a trimmed body of 200 characters is shown as 160 plus
  // "...", 163 in all.
  if (body.size() > MaxShownReply) text += "...";
  return text;
}

using Fields = std::vector<std::pair<std::string_view, std::string>>;

// Built outside the coroutines: a braced list inside a co_await trips the compiler.
Fields FieldsOf(std::string_view name, std::string value) { return Fields{{name, std::move(value)}}; }
Fields FieldsOf(std::string_view name, std::string value, std::string_view name2, std::string value2) {
  return Fields{{name, std::move(value)}, {name2, std::move(value2)}};
}

// Sends one Clans request; the body when the server answered, else none
// with out.Message set (and the failure logged).
engine::Task Send(ClanType type, Fields fields, std::optional<std::string>& body, ClanCallResult& out) {
  engine::Engine& engine = engine::Engine::Current();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || engine.Http() == nullptr) {
    engine.GetLog().Error("Clans: no account settings or HTTP client.");
    out.Message = "Clans are not available.";
    co_return;
  }
  protocol::Form form = protocol::ClanForm(type, settings->SecretKey);
  for (auto& [name, value] : fields) form.Add(name, value);
  // The form gives up its fields here, so everything must have been added before this line.
  net::HttpRequestPtr request =
      engine.Http()->Post(settings->GetUrl(URLType::Clans), std::move(form).TakeFields());
  co_await request;
  if (request->Failed()) {
    engine.GetLog().Error("Error: " + request->ErrorText());
    out.Message = "Error: " + request->ErrorText();
    co_return;
  }
  // Having a body means only that the server answered; it may still be a refusal, or even an empty
  // string. The callers judge the content.
  body = request->Body();
}

// A list reply that does not parse: the refusal as it came, or a reply this
// client cannot read.
void ListFailed(std::string_view body, const Error& error, ClanCallResult& out) {
  // A body that starts with the success token but did not parse is a malformed reply, and its raw
  // text stays out of the window. Anything else is taken as the script's refusal and shown. A body
  // shorter than the token simply compares unequal.
  if (body.substr(0, protocol::token::Success.size()) == protocol::token::Success) {
    engine::Engine::Current().GetLog().Warning("Clans: unexpected reply: " + error.Text);
    out.Message = "The server's reply could not be read; try again later.";
  } else {
    engine::Engine::Current().GetLog().Info("Clans refused: " + std::string(body));
    out.Message = Shown(body);
  }
}

void DoneOrRefused(const std::string& body, ClanCallResult& out) {
  // The done token alone decides; a reply without it counts as a refusal, whatever it says.
  out.Ok = protocol::HasToken(body, protocol::token::Done);
  if (!out.Ok) {
    engine::Engine::Current().GetLog().Info("Clans refused: " + body);
    out.Message = Shown(body);
  }
}

// The player's clan changed on the server: the user record and the clan
// record follow, and the windows listening to the store hear of it.
void SetOwnClan(const std::shared_ptr<LoginUserInfo>& user, std::int32_t clanId) {
  std::vector<std::int32_t> invitations;
  // Invitations survive only when the player ends up without a clan. With invitations {4, 9}, a
  // leave (-1) keeps both, while joining clan 12 starts with an empty list.
  if (user->Clan && clanId < 0) invitations = user->Clan->Invitations;
  user->Clan = UserClanRecord{clanId, std::move(invitations)};
  ke_DataBase* store = ke_DataBase::Instance();
  // The record passed in has been updated already; the shared clan record and the change event
  // belong to the user signed in now, so they are left alone if that is someone else.
  if (store == nullptr || store->LocalUser != user) return;
  ke_ClanRecord::Of(engine::Engine::Current()).Reset(&*user->Clan);
  store->FireUpdateData();
}

std::vector<ke_ClanSummary> Summaries(const std::vector<protocol::ClanLine>& lines) {
  std::vector<ke_ClanSummary> clans;
  clans.reserve(lines.size());
  for (const auto& line : lines) clans.push_back({line.ClanID, line.Name, line.Score, line.Members});
  return clans;
}

}  // namespace

// -1 stands for no clan as well as for no signed-in player.
std::int32_t ClanServerLink::OwnClanID() const {
  const auto user = SignedInUser();
  return user != nullptr && user->Clan ? user->Clan->ClanID : -1;
}

// 0 when no player is signed in; a guest counts as not signed in.
std::int32_t ClanServerLink::OwnAccountID() const {
  const auto user = SignedInUser();
  return user != nullptr ? user->ID : 0;
}

engine::Task ClanServerLink::Members(std::int32_t clanId, ClanCallResult& out) {
  std::optional<std::string> body;
  co_await Send(ClanType::Members, FieldsOf(protocol::field::ClanId, std::to_string(clanId)), body, out);
  if (!body) co_return;
  auto lines = protocol::ParseClanMembers(*body);
  if (!lines) {
    ListFailed(*body, lines.Err(), out);
    co_return;
  }
  // Set as soon as the list has parsed, so the call succeeds even if the checks below find that
  // the player has left the clan.
  out.Ok = true;
  std::optional<std::int32_t> ownRole;
  // Read after the wait, so the list is compared with whoever is signed in at this moment, not
  // with the one who was when the request went out.
  const auto user = SignedInUser();
  for (const auto& line : lines.Value()) {
    // Members without a nick are listed under their account name.
    out.Members.push_back({line.AccountID, line.Nick.empty() ? line.Name : line.Nick, line.Role});
    if (user != nullptr && line.AccountID == user->ID) ownRole = line.Role;
  }
  // The player's own clan: the list is the server's word on their role.
  if (user == nullptr || !user->Clan || user->Clan->ClanID != clanId) co_return;
  // The player's record names this clan, yet the list does not have them. If account 7 believes it
  // is in clan 12 and the list holds only 3 and 5, the clan is reset to -1 and the windows are
  // told.
  if (!ownRole) {
    engine::Engine::Current().GetLog().Info("Clans: you are no longer in the clan.");
    SetOwnClan(user, -1);
    co_return;
  }
  ke_ClanRecord& record = ke_ClanRecord::Of(engine::Engine::Current());
  // The clan record may still describe another clan, and a role from this list must not end up
  // there. Unlike a change of clan, this fires no store event.
  if (record.ClanID == clanId) record.Role = static_cast<ClanRole>(*ownRole);
}

// Changes nothing locally, not even after success; the caller has to ask for Members again to see
// the new list.
engine::Task ClanServerLink::Kick(std::int32_t accountId, ClanCallResult& out) {
  std::optional<std::string> body;
  co_await Send(ClanType::Kick,
                FieldsOf(protocol::field::Id, std::to_string(OwnAccountID()), protocol::field::Target,
                         std::to_string(accountId)),
                body, out);
  if (body) DoneOrRefused(*body, out);
}

engine::Task ClanServerLink::ChangeRole(std::int32_t accountId, bool promote, ClanCallResult& out) {
  std::optional<std::string> body;
  // Promotion and demotion carry the same two fields, the acting account and the target; only the
  // request type differs.
  co_await Send(promote ? ClanType::Promote : ClanType::Demote,
                FieldsOf(protocol::field::Id, std::to_string(OwnAccountID()), protocol::field::Target,
                         std::to_string(accountId)),
                body, out);
  if (body) DoneOrRefused(*body, out);
}

engine::Task ClanServerLink::Leave(ClanCallResult& out) {
  const auto user = SignedInUser();
  if (user == nullptr) {
    out.Message = "Sign in to use clans.";
    co_return;
  }
  std::optional<std::string> body;
  co_await Send(ClanType::Leave, FieldsOf(protocol::field::Id, std::to_string(user->ID)), body, out);
  if (!body) co_return;
  DoneOrRefused(*body, out);
  // Applied to the record held since before the request, and only after the server said done, so a
  // failed leave keeps the clan.
  if (out.Ok) SetOwnClan(user, -1);
}

engine::Task ClanServerLink::Join(std::int32_t clanId, ClanCallResult& out) {
  const auto user = SignedInUser();
  if (user == nullptr) {
    out.Message = "Sign in to use clans.";
    co_return;
  }
  std::optional<std::string> body;
  co_await Send(ClanType::Join,
                FieldsOf(protocol::field::Id, std::to_string(user->ID), protocol::field::ClanId,
                         std::to_string(clanId)),
                body, out);
  if (!body) co_return;
  DoneOrRefused(*body, out);
  // The clan number is the one that was asked for; the reply is only checked for the done token
  // and supplies no number of its own.
  if (out.Ok) SetOwnClan(user, clanId);
}

engine::Task ClanServerLink::Search(std::string text, ClanCallResult& out) {
  std::optional<std::string> body;
  co_await Send(ClanType::Search, FieldsOf(protocol::field::Text, std::move(text)), body, out);
  if (!body) co_return;
  auto lines = protocol::ParseClanList(*body);
  if (!lines) {
    ListFailed(*body, lines.Err(), out);
    co_return;
  }
  out.Ok = true;
  // No matches is no failure: if the parser accepts an empty list, Ok is true and Clans stays
  // empty.
  out.Clans = Summaries(lines.Value());
}

engine::Task ClanServerLink::Top(ClanCallResult& out) {
  std::optional<std::string> body;
  // The one request here that adds no fields of its own to the form.
  co_await Send(ClanType::Top, Fields{}, body, out);
  if (!body) co_return;
  auto lines = protocol::ParseClanList(*body);
  if (!lines) {
    ListFailed(*body, lines.Err(), out);
    co_return;
  }
  out.Ok = true;
  out.Clans = Summaries(lines.Value());
}

void InstallClanServerLink(engine::Engine& engine) {
  // An implementation that is already installed stays, whatever its type, so several scenes can
  // call this without replacing each other's.
  if (ClanServer::Of(engine) == nullptr) ClanServer::Install(engine, std::make_shared<ClanServerLink>());
}

}  // namespace rask
