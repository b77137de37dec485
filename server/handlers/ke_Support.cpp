// Support tickets. The client names the player by nick name (the name it
// sends and hashes); the ticket belongs to the account that has that nick,
// so a rename takes one's tickets along and the old nick's next holder reads
// none of them. Staff answer them with `rask admin answer`.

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

// Serves one support request from form fields to reply. Handle reads the type and nick and checks
// the request hash, and only on a match does ForPlayer resolve the nick to an account id and pick
// Submit, Check or Close. Those three work by account id and keep nothing here: tickets live in
// the store, and a store failure becomes a reply through ReplyForStoreError.
ScriptReply NoSuchPlayer() { return reply::Refused("No player has this nick name.", "not_found"); }

ScriptReply Submit(const HandlerServices& s, std::int32_t accountId, const FieldReader& fields) {
  auto title = fields.Text(pf::Title, limit::TicketTitle);
  auto content = fields.Text(pf::Content, limit::TicketContent);
  // When both fields fail, only the title's error is reported.
  if (!title || !content) return reply::BadRequest(!title ? title.ErrorText() : content.ErrorText());
  if (auto checked = CheckShownText(title.Value(), "the title", limit::TicketTitle); !checked) {
    return reply::Refused("Invalid ticket: " + checked.ErrorText() + ".", "invalid_text");
  }
  if (auto checked = CheckShownText(content.Value(), "the message", limit::TicketContent); !checked) {
    return reply::Refused("Invalid ticket: " + checked.ErrorText() + ".", "invalid_text");
  }
  auto id = s.store.SubmitTicket(accountId, title.Value(), content.Value());
  if (!id) return ReplyForStoreError(id.Err());
  return reply::Token(tok::Success);
}

ScriptReply NoTicket() { return reply::Ok(std::string(protocol::SupportNoTicket), "none"); }

ScriptReply Check(const HandlerServices& s, std::int32_t accountId) {
  auto ticket = s.store.OpenTicket(accountId);
  if (!ticket) return ReplyForStoreError(ticket.Err());
  // Two layers: the outer result fails on a store error, while an empty inner value means the
  // account has no open ticket, which is a normal answer.
  if (!ticket.Value()) return NoTicket();
  const Ticket& open = *ticket.Value();
  return reply::Ok(protocol::FormatSupportOpenTicket(open.Content, open.Answer, open.Id),
                   std::string(tok::Reply));
}

ScriptReply Close(const HandlerServices& s, std::int32_t accountId, const FieldReader& fields) {
  auto id = fields.Int(pf::Id);
  if (!id) return reply::BadRequest(id.ErrorText());
  auto closed = s.store.CloseTicket(accountId, id.Value());
  if (!closed) return ReplyForStoreError(closed.Err());
  // The store call can succeed without closing anything; every outcome but Applied is answered as
  // not_found.
  return closed.Value() == WriteOutcome::Applied ? reply::Token(tok::Success)
                                                 : reply::Refused("No such open ticket.", "not_found");
}

ScriptReply UnknownType(SupportType type) {
  return reply::BadRequest("unknown \"type\" " + std::to_string(static_cast<std::int32_t>(type)));
}

ScriptReply ForPlayer(const HandlerServices& s, SupportType type, const std::string& nick,
                      const FieldReader& fields) {
  // The type is cast from a client's integer, so it can hold a value outside the enum. Turning it
  // away here spares the store a lookup and gives the same reply whether or not the nick exists.
  if (type != SupportType::Submit && type != SupportType::Check && type != SupportType::Close) {
    return UnknownType(type);
  }
  auto player = s.store.LookUpNick(nick);
  if (!player) return ReplyForStoreError(player.Err());
  // A nick that several accounts shared before nicks were unique names none of
  // them: any one could be reading another's tickets.
  if (player.Value().Holder != NickHolder::One) {
    // Check answers exactly as it does for an account without an open ticket; the writing types
    // are refused.
    return type == SupportType::Check ? NoTicket() : NoSuchPlayer();
  }
  const std::int32_t accountId = player.Value().AccountId;
  // Check skips the ban test, so a banned player can still read the answer to a ticket.
  if (type != SupportType::Check) {
    if (auto banned = RefuseBannedWriter(s, accountId)) return std::move(*banned);
  }
  switch (type) {
    case SupportType::Submit:
      return Submit(s, accountId, fields);
    case SupportType::Check:
      return Check(s, accountId);
    case SupportType::Close:
      return Close(s, accountId, fields);
  }
  return UnknownType(type);
}

}  // namespace

ScriptReply ke_Support::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto type = fields.Int(pf::Type);
  auto nick = fields.Text(pf::Name, limit::Nick);
  if (!type || !nick) return reply::BadRequest(!type ? type.ErrorText() : nick.ErrorText());
  ScriptReply result;
  // Must come before ForPlayer, so that a mismatched hash reaches neither the lookup nor a ticket.
  if (!RequestHashMatches(request, protocol::subject::Support(nick.Value()), services.settings.SecretKey)) {
    result = reply::BadHash();
  } else {
    result = ForPlayer(services, static_cast<SupportType>(type.Value()), nick.Value(), fields);
  }
  // Set after both branches, so a bad hash is labelled too: type 7 gives "type=7" though ForPlayer
  // would refuse it. Unreadable fields returned earlier, without a Kind.
  result.Kind = "type=" + std::to_string(type.Value());
  return result;
}

}  // namespace rask::server
