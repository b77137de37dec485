// Sign-in. Every path that checks a password spends one Argon2id
// verification, also for names that do not exist, so the reply time does not
// tell an attacker which names are taken. Failed checks count against the
// account and the caller's address; once either is used up, sign-ins are
// refused without a password check until the window passes.

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
using protocol::LoginErrorCode;

ScriptReply ke_Login::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto name = fields.Text(pf::Name, limit::Name);
  auto password = fields.Text(pf::Password, limit::Password);
  if (!name || !password) {
    return reply::BadRequest(!name ? name.ErrorText() : password.ErrorText());
  }

  auto allowed = services.limiter.MayTry(name.Value(), request.PeerAddress);
  if (!allowed) {
    return ReplyForStoreError(allowed.Err());
  }
  if (allowed.Value() == Admission::Limited) {
    return reply::Refused("Too many failed sign-ins, please try again in an hour.", "rate_limited");
  }

  auto found = services.store.FindAccountByName(name.Value());
  if (!found) {
    return ReplyForStoreError(found.Err());
  }
  const bool matches = found.Value() ? services.hasher.Verify(found.Value()->PasswordHash, password.Value())
                                     : services.hasher.VerifyUnknownUser(password.Value());
  if (!matches) {
    if (auto counted = services.limiter.RecordFailure(name.Value(), request.PeerAddress); !counted) {
      return ReplyForStoreError(counted.Err());
    }
    return reply::Code(static_cast<std::int32_t>(found.Value() ? LoginErrorCode::PasswordIncorrect
                                                               : LoginErrorCode::UserNotExist));
  }
  Account account = *found.Value();
  if (auto cleared = services.limiter.RecordSuccess(account.Name); !cleared) {
    return ReplyForStoreError(cleared.Err());
  }
  if (!account.EmailVerified) {
    return reply::Code(static_cast<std::int32_t>(LoginErrorCode::NotActive));
  }
  if (account.IsBanned || account.Status == AccountStatus::Banned) {
    auto ban = services.store.FindBan(account.Name);
    if (!ban) {
      return ReplyForStoreError(ban.Err());
    }
    const std::string reason =
        ban.Value() && !ban.Value()->Reason.empty() ? ban.Value()->Reason : "no reason given";
    return reply::Refused("This account is banned: " + reason + ".", "banned");
  }
  if (account.SavedIp != request.PeerAddress) {
    if (auto saved = services.store.SetSavedIp(account.Id, request.PeerAddress); !saved) {
      return ReplyForStoreError(saved.Err());
    }
    account.SavedIp = request.PeerAddress;
  }
  auto record = FormatAccountRecord(account);
  if (!record) {
    return reply::StoreError(record.ErrorText());
  }
  return reply::Ok(std::move(record).Value(), std::string(protocol::token::Success));
}

}  // namespace rask::server
