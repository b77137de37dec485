#pragma once
// Small pieces several handlers share: the hash check, the user record of an
// account, the stored game settings.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"
#include "server/handlers/ScriptHandler.h"

namespace rask::server {

struct Account;

// True when the request's "hash" equals the hash of `subject` (constant-time
// comparison); a missing or oversized field is a mismatch.
bool RequestHashMatches(const ScriptRequest& request, std::string_view subject, std::string_view secret);

// The sign-in reply for an account: "success|..." with the 16 parts of the
// user record. Fails when the stored row cannot be sent (a damaged list).
Result<std::string> FormatAccountRecord(const Account& account);

// The game version clients must run: the stored setting, else the default.
Result<std::string> CurrentGameVersion(const HandlerServices& services);

// Maps a store error to a reply: Invalid (a value the store refuses, such as
// a play time beyond 32 bits) is the caller's fault, the rest is ours.
ScriptReply ReplyForStoreError(const Error& error);

}  // namespace rask::server
