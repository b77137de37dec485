/*
 * Fetches the clan's name and the player's role with two POST requests, the second sent only after
 * the first reply was parsed. The fetch is a coroutine writing into the engine's shared record,
 * which Reset can clear while a reply is awaited. It therefore notes the clan number it asked
 * about and compares it after each reply before it writes.
 */
#include "backend/ke_ClanRecord.h"

#include "backend/ke_LoginProDataBase.h"
#include "protocol/ClanReply.h"
#include "protocol/ClanRequests.h"
#include "protocol/Fields.h"

namespace rask {

namespace {

// Settings and a client to send with; logged when either is missing.
bool CanSend(engine::Engine& engine, ke_LoginProDataBase* settings) {
  if (settings == nullptr) {
    engine.GetLog().Error("Clan info: the account settings are missing.");
    return false;
  }
  if (engine.Http() == nullptr) {
    engine.GetLog().Error("Clan info: no HTTP client.");
    return false;
  }
  return true;
}

bool Failed(engine::Engine& engine, const net::HttpRequest& request) {
  if (request.Failed()) {
    engine.GetLog().Error("Error: " + request.ErrorText());
    return true;
  }
  return false;
}

}  // namespace

ke_ClanRecord& ke_ClanRecord::Of(engine::Engine& engine) { return engine.Statics<ke_ClanRecord>(); }

ke_ClanRecord* ke_ClanRecord::Local() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  return current != nullptr ? &Of(*current) : nullptr;
}

// Assigning a fresh record first also clears Name, Role and HasBasicInfo, so nothing of the
// previous clan stays. A changed ClanID is what makes a fetch under way drop its reply.
void ke_ClanRecord::Reset(const UserClanRecord* fromRecord) {
  *this = ke_ClanRecord{};
  if (fromRecord != nullptr) {
    ClanID = fromRecord->ClanID;
    Invitations = fromRecord->Invitations;
  }
}

engine::Task ke_ClanRecord::GetClanBasicInfo(std::int32_t accountId) {
  if (!HaveClan()) co_return;
  engine::Engine& engine = engine::Engine::Current();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (!CanSend(engine, settings)) co_return;
  // Copied before the first wait, because the member can change during it; both requests then ask
  // about the same clan.
  const std::int32_t clanId = ClanID;

  protocol::Form infoForm = protocol::ClanForm(protocol::ClanType::Info, settings->SecretKey);
  infoForm.Add(protocol::field::ClanId, clanId);
  net::HttpRequestPtr info =
      engine.Http()->Post(settings->GetUrl(URLType::Clans), std::move(infoForm).TakeFields());
  co_await info;
  if (Failed(engine, *info)) co_return;
  auto parsed = protocol::ParseClanInfo(info->Body());
  // Lets go of the finished request before the next one is sent; the code below uses only the
  // parsed values.
  info.reset();
  if (!parsed) {
    engine.GetLog().Warning("Clan info: " + parsed.ErrorText());
    co_return;
  }
  // A sign-out or another sign-in while the reply was on its way.
  if (ClanID != clanId) co_return;
  Name = parsed.Value().Name;
  // Set before the members request, so a failure there still leaves the name usable and Role
  // unchanged.
  HasBasicInfo = true;

  // Settings and client are looked up and tested again, as the wait above may have lasted many
  // frames.
  settings = ke_LoginProDataBase::Instance();
  if (!CanSend(engine, settings)) co_return;
  protocol::Form membersForm = protocol::ClanForm(protocol::ClanType::Members, settings->SecretKey);
  membersForm.Add(protocol::field::ClanId, clanId);
  net::HttpRequestPtr members =
      engine.Http()->Post(settings->GetUrl(URLType::Clans), std::move(membersForm).TakeFields());
  co_await members;
  if (Failed(engine, *members)) co_return;
  auto lines = protocol::ParseClanMembers(members->Body());
  if (!lines) {
    engine.GetLog().Warning("Clan members: " + lines.ErrorText());
    co_return;
  }
  if (ClanID != clanId) co_return;
  for (const auto& line : lines.Value()) {
    // The range test comes before the cast: a role of 7 is skipped and Role keeps its value.
    if (line.AccountID == accountId && line.Role >= 0 && line.Role <= 3) {
      Role = static_cast<ClanRole>(line.Role);
      break;
    }
  }
}

}  // namespace rask
