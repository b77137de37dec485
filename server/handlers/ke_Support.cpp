// Support tickets, filed under the player's nick name (the name the client
// sends and hashes). Staff answer them with `rask admin answer`.

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "protocol/SupportReply.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
namespace tok = protocol::token;
using protocol::SupportType;

namespace {

ScriptReply Submit(const HandlerServices& s, const std::string& nick, const FieldReader& fields) {
  auto title = fields.Text(pf::Title, limit::TicketTitle);
  auto content = fields.Text(pf::Content, limit::TicketContent);
  if (!title || !content) return reply::BadRequest(!title ? title.ErrorText() : content.ErrorText());
  if (auto checked = CheckShownText(title.Value(), "the title", limit::TicketTitle); !checked) {
    return reply::Refused("Invalid ticket: " + checked.ErrorText() + ".", "invalid_text");
  }
  if (auto checked = CheckShownText(content.Value(), "the message", limit::TicketContent); !checked) {
    return reply::Refused("Invalid ticket: " + checked.ErrorText() + ".", "invalid_text");
  }
  auto id = s.store.SubmitTicket(nick, title.Value(), content.Value());
  if (!id) return ReplyForStoreError(id.Err());
  return reply::Token(tok::Success);
}

ScriptReply Check(const HandlerServices& s, const std::string& nick) {
  auto ticket = s.store.OpenTicket(nick);
  if (!ticket) return ReplyForStoreError(ticket.Err());
  if (!ticket.Value()) return reply::Ok(std::string(protocol::SupportNoTicket), "none");
  const Ticket& open = *ticket.Value();
  return reply::Ok(protocol::FormatSupportOpenTicket(open.Content, open.Answer, open.Id),
                   std::string(tok::Reply));
}

ScriptReply Close(const HandlerServices& s, const std::string& nick, const FieldReader& fields) {
  auto id = fields.Int(pf::Id);
  if (!id) return reply::BadRequest(id.ErrorText());
  auto closed = s.store.CloseTicket(nick, id.Value());
  if (!closed) return ReplyForStoreError(closed.Err());
  return closed.Value() == WriteOutcome::Applied ? reply::Token(tok::Success)
                                                 : reply::Refused("No such open ticket.", "not_found");
}

}  // namespace

ScriptReply ke_Support::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto type = fields.Int(pf::Type);
  auto nick = fields.Text(pf::Name, limit::Nick);
  if (!type || !nick) return reply::BadRequest(!type ? type.ErrorText() : nick.ErrorText());
  ScriptReply result;
  if (!RequestHashMatches(request, protocol::subject::Support(nick.Value()), services.settings.SecretKey)) {
    result = reply::BadHash();
  } else {
    switch (static_cast<SupportType>(type.Value())) {
      case SupportType::Submit:
        result = Submit(services, nick.Value(), fields);
        break;
      case SupportType::Check:
        result = Check(services, nick.Value());
        break;
      case SupportType::Close:
        result = Close(services, nick.Value(), fields);
        break;
      default:
        result = reply::BadRequest("unknown \"type\" " + std::to_string(type.Value()));
        break;
    }
  }
  result.Kind = "type=" + std::to_string(type.Value());
  return result;
}

}  // namespace rask::server
