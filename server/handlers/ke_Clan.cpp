// The Clans script: the clan score of a match (type 99) and the lobby's clan
// operations (protocol/ClanRequests.h). Role rules (who may kick, promote,
// demote, invite) are enforced by the store under one lock per clan.

#include "protocol/ClanReply.h"
#include "protocol/ClanRequests.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
namespace tok = protocol::token;
using protocol::ClanType;

namespace {

// Turns the outcome of a clan write into its reply; Mutation sends each of its outcomes here,
// Create just those other than Done. The switch has no default, so a compiler that warns about
// unhandled enumerators points out a ClanOutcome added without a reply.
ScriptReply OutcomeReply(const ClanResult& result) {
  switch (result.Outcome) {
    case ClanOutcome::Done:
      return reply::Token(tok::Done);
    case ClanOutcome::NotFound:
      return reply::Refused("Clan or player not found.", "not_found");
    case ClanOutcome::NameTaken:
      return reply::Refused("A clan with this name already exists.", "name_taken");
    case ClanOutcome::AlreadyInClan:
      return reply::Refused("The player is already in a clan.", "already_in_clan");
    case ClanOutcome::NotMember:
      return reply::Refused("The player is not a member of this clan.", "not_member");
    case ClanOutcome::NotAllowed:
      return reply::Refused("Your clan role does not allow this.", "not_allowed");
    case ClanOutcome::Insufficient:
      return reply::Refused("Not enough coins to create a clan.", "insufficient");
    case ClanOutcome::NoInvitation:
      return reply::Refused("There is no invitation from this clan.", "no_invitation");
    case ClanOutcome::Full:
      return reply::Refused("The clan is full.", "clan_full");
  }
  // Reached only when Outcome holds a value that no case above names.
  return reply::StoreError("unknown clan outcome");
}

// Copies the fields a list reply carries and keeps the store's order. No clans gives an empty
// vector, so a search without a match is still answered with the Success token, not as
// "not_found".
std::vector<protocol::ClanLine> Lines(const std::vector<Clan>& clans) {
  std::vector<protocol::ClanLine> lines;
  for (const auto& clan : clans) {
    lines.push_back({clan.Id, clan.Name, clan.Score, clan.Members});
  }
  return lines;
}

// Answers the four kinds that only read. Each kind returns from its own block, and the order of
// the blocks matters: Top needs no field and Search needs only its text, so both are done before
// the clan id is read. Reading the id first would refuse them for a field they do not use.
ScriptReply Query(const HandlerServices& s, ClanType type, const FieldReader& fields) {
  if (type == ClanType::Top) {
    auto clans = s.store.TopClans(protocol::ClanListLimit);
    if (!clans) return ReplyForStoreError(clans.Err());
    return reply::Ok(protocol::FormatClanList(Lines(clans.Value())), std::string(tok::Success));
  }
  if (type == ClanType::Search) {
    auto text = fields.Text(pf::Text, limit::ClanName);
    if (!text) return reply::BadRequest(text.ErrorText());
    auto clans = s.store.SearchClans(text.Value(), protocol::ClanListLimit);
    if (!clans) return ReplyForStoreError(clans.Err());
    return reply::Ok(protocol::FormatClanList(Lines(clans.Value())), std::string(tok::Success));
  }
  auto clanId = fields.Int(pf::ClanId);
  if (!clanId) return reply::BadRequest(clanId.ErrorText());
  if (type == ClanType::Info) {
    auto clan = s.store.FindClan(clanId.Value());
    if (!clan) return ReplyForStoreError(clan.Err());
    // A failed lookup and a lookup that found nothing are separate results: the line above handles
    // the store's error, this one an id without a clan.
    if (!clan.Value()) return reply::Refused("Clan not found.", "not_found");
    const Clan& c = *clan.Value();
    return reply::Ok(protocol::FormatClanInfo({c.Id, c.Name, c.Description, c.Score, c.Members, c.LeaderId}),
                     std::string(tok::Success));
  }
  // No test of the type guards this part: Members is the one kind left of the four that Handle
  // sends here. A new kind routed to Query needs its own block above, or it is answered with a
  // member list.
  auto members = s.store.ClanMembers(clanId.Value());
  if (!members) return ReplyForStoreError(members.Err());
  std::vector<protocol::ClanMemberLine> lines;
  for (const auto& m : members.Value()) {
    // The role goes out as its enum number, so renumbering the role enum would change what the
    // client reads.
    lines.push_back({m.AccountId, m.Name, m.Nick, static_cast<std::int32_t>(m.Role), m.Score});
  }
  return reply::Ok(protocol::FormatClanMembers(lines), std::string(tok::Success));
}

// Creates a clan for the account in the id field. The ban check comes before the name and
// description are judged, so a banned account gets the ban reply and not a complaint about its
// text.
ScriptReply Create(const HandlerServices& s, const FieldReader& fields) {
  auto actor = fields.Int(pf::Id);
  auto name = fields.Text(pf::ClanName, limit::ClanName);
  // The description may be absent and then counts as empty; it can still fail to read, which is
  // why it is tested with the other two.
  auto description = fields.TextOr(pf::ClanDescription, limit::ClanDescription, "");
  if (!actor || !name || !description) {
    return reply::BadRequest(!actor ? actor.ErrorText() : !name ? name.ErrorText() : description.ErrorText());
  }
  if (auto banned = RefuseBannedWriter(s, actor.Value())) return std::move(*banned);
  if (auto checked = CheckName(name.Value(), "the clan name", limit::ClanName); !checked) {
    return reply::Refused("Invalid clan name: " + checked.ErrorText() + ".", "invalid_name");
  }
  if (!description.Value().empty() && !IsStorableText(description.Value())) {
    return reply::Refused("The clan description holds a character that is not allowed.", "invalid_text");
  }
  // The price goes into the same store call as the new clan, and a player who cannot pay comes
  // back as the Insufficient outcome.
  auto created =
      s.store.CreateClan(actor.Value(), name.Value(), description.Value(), s.settings.CreateClanPrice);
  if (!created) return ReplyForStoreError(created.Err());
  // Done is answered here and not by OutcomeReply, because this reply must also carry the new
  // clan's id and the coin figure the store returned.
  if (created.Value().Outcome != ClanOutcome::Done) return OutcomeReply(created.Value());
  return reply::Ok(protocol::FormatClanCreated({created.Value().ClanId, created.Value().Coins}),
                   std::string(tok::Done));
}

// Runs the kinds that change membership or roles. Each branch reads just the fields its kind needs
// and makes one store call; the shared end then separates a store failure from an outcome such as
// NotAllowed.
ScriptReply Mutation(const HandlerServices& s, ClanType type, const FieldReader& fields) {
  auto actor = fields.Int(pf::Id);
  if (!actor) return reply::BadRequest(actor.ErrorText());
  if (auto banned = RefuseBannedWriter(s, actor.Value())) return std::move(*banned);
  // A starting value only: each branch below either assigns the result or returns early.
  Result<ClanResult> result = MakeError(ErrorCode::Internal, "unhandled clan request");
  if (type == ClanType::Kick || type == ClanType::Promote || type == ClanType::Demote) {
    auto target = fields.Int(pf::Target);
    if (!target) return reply::BadRequest(target.ErrorText());
    result = type == ClanType::Kick      ? s.store.KickMember(actor.Value(), target.Value())
             : type == ClanType::Promote ? s.store.PromoteMember(actor.Value(), target.Value())
                                         : s.store.DemoteMember(actor.Value(), target.Value());
  } else if (type == ClanType::Invite) {
    // An invitation names its player by login text, while kick, promote and demote take an account
    // number.
    auto target = fields.Text(pf::TargetName, limit::Name);
    if (!target) return reply::BadRequest(target.ErrorText());
    result = s.store.InviteToClan(actor.Value(), target.Value());
  } else if (type == ClanType::Accept || type == ClanType::Decline || type == ClanType::Join) {
    auto clanId = fields.Int(pf::ClanId);
    if (!clanId) return reply::BadRequest(clanId.ErrorText());
    result = type == ClanType::Accept ? s.store.AcceptInvitation(actor.Value(), clanId.Value())
             : type == ClanType::Decline
                 ? s.store.DeclineInvitation(actor.Value(), clanId.Value())
                 : s.store.JoinClan(actor.Value(), clanId.Value(), s.settings.ClanMemberLimit);
  } else {
    // Leave lands here as the only kind not tested above. A kind added to Handle's Mutation cases
    // without a branch of its own would make the player leave the clan.
    result = s.store.LeaveClan(actor.Value());
  }
  if (!result) return ReplyForStoreError(result.Err());
  return OutcomeReply(result.Value());
}

ScriptReply Score(const HandlerServices& s, const FieldReader& fields) {
  auto clanId = fields.Int(pf::ClanId);
  // The points to add travel in the settings field.
  auto score = fields.Int(pf::Settings);
  if (!clanId || !score) return reply::BadRequest(!clanId ? clanId.ErrorText() : score.ErrorText());
  // The value is added to the clan's score, so a negative one would lower it; zero passes.
  if (score.Value() < 0) return reply::BadRequest("the clan score must not be negative");
  auto added = s.store.AddClanScore(clanId.Value(), score.Value());
  if (!added) return ReplyForStoreError(added.Err());
  return added.Value() == WriteOutcome::Applied ? reply::Token(tok::Done)
                                                : reply::Refused("Clan not found.", "not_found");
}

}  // namespace

ScriptReply ke_Clan::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto type = fields.Int(pf::Type);
  if (!type) return reply::BadRequest(type.ErrorText());
  // The branches below fill one result instead of returning, so that the Kind set at the end
  // reaches refusals too.
  ScriptReply result;
  const auto kind = static_cast<ClanType>(type.Value());
  // One check covers all kinds and comes before the switch, so with a wrong hash even an unknown
  // type is answered with the hash error.
  if (!RequestHashMatches(request, protocol::subject::ClanScore(), services.settings.SecretKey)) {
    result = reply::BadHash();
  } else {
    switch (kind) {
      case ClanType::Info:
      case ClanType::Members:
      case ClanType::Search:
      case ClanType::Top:
        result = Query(services, kind, fields);
        break;
      case ClanType::Create:
        result = Create(services, fields);
        break;
      case ClanType::Kick:
      case ClanType::Promote:
      case ClanType::Demote:
      case ClanType::Invite:
      case ClanType::Accept:
      case ClanType::Decline:
      case ClanType::Leave:
      case ClanType::Join:
        result = Mutation(services, kind, fields);
        break;
      case ClanType::Score:
        result = Score(services, fields);
        break;
      default:
        result = reply::BadRequest("unknown \"type\" " + std::to_string(type.Value()));
        break;
    }
  }
  // A score request gets "type=99", also when its hash was wrong. Only a type that could not be
  // read leaves without a Kind.
  result.Kind = "type=" + std::to_string(type.Value());
  return result;
}

}  // namespace rask::server
