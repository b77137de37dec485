#pragma once
// Small pieces several handlers share: the hash check, the social sign-in's
// token, the user record of an account, the stored game settings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/Result.h"
#include "server/handlers/ScriptHandler.h"

namespace rask::server {

struct Account;
class SocialTokenVerifier;

// True when the request's "hash" equals the hash of `subject` (constant-time
// comparison); a missing or oversized field is a mismatch.
bool RequestHashMatches(const ScriptRequest& request, std::string_view subject, std::string_view secret);

// What the Facebook access token of a sign-in or registration ("fbToken",
// after the other fields) proves.
enum class SocialToken {
  Absent,       // the form has none: a sign-in or registration with a password
  Genuine,      // it names a Facebook user
  NotGenuine,   // forged, expired, malformed or oversized
  Unavailable,  // this server checks no tokens (and says so in its log)
};
struct SocialTokenCheck {
  SocialToken Outcome = SocialToken::Absent;
  std::string FacebookId;  // when Genuine
};
SocialTokenCheck CheckSocialToken(const ScriptRequest& request, const SocialTokenVerifier& verifier);
// The reply to a social sign-in or registration that this server cannot check.
ScriptReply SocialSignInUnavailable();

// The sign-in reply for an account: "success|..." with the 16 parts of the
// user record. Fails when the stored row cannot be sent (a damaged list).
Result<std::string> FormatAccountRecord(const Account& account);

// The game version clients must run: the stored setting, else the default.
Result<std::string> CurrentGameVersion(const HandlerServices& services);

// The refusal of a banned account, with the ban's reason: what the sign-in
// answers, and every script that writes for the account.
ScriptReply BannedReply(const HandlerServices& services, const Account& account);
// None when the named account may write (also when there is no such
// account: the write reports that itself); else the ban's refusal, or the
// reply to a store error.
std::optional<ScriptReply> RefuseBannedWriter(const HandlerServices& services, std::string_view name);
std::optional<ScriptReply> RefuseBannedWriter(const HandlerServices& services, std::int32_t id);

// Counts one mail to `address` (letter case aside) against the mails per
// recipient per hour: Limited when it must not be sent.
Result<bool> MayMail(const HandlerServices& services, std::string_view address);

// Maps a store error to a reply: Invalid (a value the store refuses, such as
// a play time beyond 32 bits) is the caller's fault, the rest is ours.
ScriptReply ReplyForStoreError(const Error& error);

}  // namespace rask::server
