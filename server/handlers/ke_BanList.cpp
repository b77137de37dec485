// Ban lists and checks. The start-up list ("typ" 0) carries only the bans
// of the caller's own address: the addresses of other players are personal
// data, and the client only ever matches its own address against the list.

#include "protocol/BanListReply.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace {

// "yes" when the named account is banned, else "no".
ScriptReply BanCheck(const HandlerServices& services, const FieldReader& fields) {
  auto name = fields.Text(protocol::field::Name, limit::Name);
  if (!name) {
    return reply::BadRequest(name.ErrorText());
  }
  auto state = services.store.FindBanState(name.Value());
  if (!state) {
    return ReplyForStoreError(state.Err());
  }
  const bool banned = state.Value().Banned();
  return banned ? reply::Token(protocol::token::Yes) : reply::Ok("no", "no");
}

}  // namespace

ScriptReply ke_BanList::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto typ = fields.Int(protocol::field::Typ);
  if (!typ) {
    return reply::BadRequest(typ.ErrorText());
  }
  ScriptReply result;
  if (typ.Value() == static_cast<std::int32_t>(protocol::BanListTyp::List)) {
    auto bans = services.store.ListBansByAddress(request.PeerAddress);
    if (!bans) {
      return ReplyForStoreError(bans.Err());
    }
    std::vector<protocol::BanEntry> entries;
    for (const auto& ban : bans.Value()) {
      entries.push_back({ban.Name, ban.Reason, ban.Ip, ban.By});
    }
    result = reply::Ok(protocol::FormatBanListReply(entries),
                       std::string(entries.empty() ? protocol::token::Empty : protocol::token::Result));
  } else if (typ.Value() == static_cast<std::int32_t>(protocol::BanListTyp::CheckUser)) {
    result = BanCheck(services, fields);
  } else {
    result = reply::BadRequest("unknown \"typ\" " + std::to_string(typ.Value()));
  }
  result.Kind = "typ=" + std::to_string(typ.Value());
  return result;
}

ScriptReply ke_RequestUser::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto typ = fields.Int(protocol::field::Typ);
  if (!typ) {
    return reply::BadRequest(typ.ErrorText());
  }
  ScriptReply result = typ.Value() == static_cast<std::int32_t>(protocol::BanListTyp::RequestUser)
                           ? BanCheck(services, fields)
                           : reply::BadRequest("unknown \"typ\" " + std::to_string(typ.Value()));
  result.Kind = "typ=" + std::to_string(typ.Value());
  return result;
}

}  // namespace rask::server
