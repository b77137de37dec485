// The game's own ban request: a client reports its signed-in player. The
// request names an address ("myIP") and a banning authority ("mBy") that the
// server cannot check, so the ban records the address the request came from
// and "game client" as its author; staff bans go through `rask admin`.
//
// The hash proves only that the sender holds the client's secret, which every
// copy of the game does. So the ban is taken only for an account signed in
// recently from the address the request comes from: the self-ban it is for,
// not a ban of anyone by anyone.

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;

inline constexpr std::string_view ClientBanAuthor = "game client";

ScriptReply ke_Ban::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) {
    return reply::BadRequest(name.ErrorText());
  }
  if (!RequestHashMatches(request, protocol::subject::BanUser(name.Value()), services.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto type = fields.Int(pf::Type);
  auto reason = fields.TextOr(pf::Reason, limit::Reason, "");
  if (!type || !reason) {
    return reply::BadRequest(!type ? type.ErrorText() : reason.ErrorText());
  }
  if (type.Value() != protocol::BanTypeBanUser) {
    return reply::BadRequest("unknown \"type\" " + std::to_string(type.Value()));
  }
  std::string reasonText = reason.Value().empty() ? std::string("no reason given") : reason.Value();
  if (auto checked = CheckShownText(reasonText, "the reason", limit::Reason); !checked) {
    return reply::BadRequest(checked.ErrorText());
  }
  auto account = services.store.FindAccountByName(name.Value());
  if (!account) {
    return ReplyForStoreError(account.Err());
  }
  if (!account.Value()) {
    return reply::Refused("User not found.", "not_found");
  }
  auto lastSeen = services.store.LastSignInFrom(account.Value()->Id, request.PeerAddress);
  if (!lastSeen) {
    return ReplyForStoreError(lastSeen.Err());
  }
  if (!lastSeen.Value() ||
      *lastSeen.Value() + services.settings.SelfBanWindowSeconds < services.store.Now()) {
    return reply::Refused("Only a player signed in from this address can be banned through the game.",
                          "not_signed_in");
  }
  Ban ban;
  ban.Name = account.Value()->Name;
  ban.Reason = std::move(reasonText);
  ban.Ip = request.PeerAddress;
  ban.By = std::string(ClientBanAuthor);
  if (auto added = services.store.AddBan(ban); !added) {
    return ReplyForStoreError(added.Err());
  }
  return reply::Token(protocol::token::Success);
}

}  // namespace rask::server
