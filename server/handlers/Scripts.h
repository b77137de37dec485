#pragma once
// One handler per server script. Each holds the shared services and answers
// one request at a time per calling thread; see the .cpp of each for the
// request kinds, checks and replies.

#include "server/handlers/RankingCache.h"
#include "server/handlers/ScriptHandler.h"

namespace rask::server {

#define RASK_SCRIPT_HANDLER(Name)                                      \
  class Name final : public ScriptHandler {                            \
   public:                                                             \
    explicit Name(const HandlerServices& shared) : services(shared) {} \
    ScriptReply Handle(const ScriptRequest& request) override;         \
                                                                       \
   private:                                                            \
    HandlerServices services;                                          \
  }

// "address|version" for the start-up handshake.
RASK_SCRIPT_HANDLER(ke_Init);
// Sign-in: the user record after "success", or codes 1, 2, 7.
RASK_SCRIPT_HANDLER(ke_Login);
// Registration: "success", or codes 3, 4, 5, 6.
RASK_SCRIPT_HANDLER(ke_RegisterWithEmail);
// Progress, play time, nick, friends, coins, coin packs, key/value ("typ" 1, 3-8).
RASK_SCRIPT_HANDLER(ke_DataBase);
// The best players and, when a name is given, that player's place; equal
// requests share one answer for HandlerSettings::RankingLifetime.
class ke_Ranking final : public ScriptHandler {
 public:
  explicit ke_Ranking(const HandlerServices& shared)
      : services(shared), answers(shared.settings.RankingLifetime) {}
  ScriptReply Handle(const ScriptRequest& request) override;

 private:
  HandlerServices services;
  RankingCache answers;
};
// Start-up ban list ("typ" 0, the caller's address only) and ban check ("typ" 1).
RASK_SCRIPT_HANDLER(ke_BanList);
// The signed-in player's own ban request.
RASK_SCRIPT_HANDLER(ke_Ban);
// Reset key request (step 1) and password reset (step 2).
RASK_SCRIPT_HANDLER(ke_ResetPassword);
// Password change with the current password.
RASK_SCRIPT_HANDLER(ke_ChangePassword);
// User check ("typ" 2): is this user banned?
RASK_SCRIPT_HANDLER(ke_RequestUser);
// Support tickets: submit, check, close ("type" 1, 2, 5).
RASK_SCRIPT_HANDLER(ke_Support);
// Schema status; never changes data.
RASK_SCRIPT_HANDLER(ke_DatabaseCreator);
// Clan score ("type" 99) and the lobby's clan operations.
RASK_SCRIPT_HANDLER(ke_Clan);
// Buying an item with coins.
RASK_SCRIPT_HANDLER(ke_Shop);
// GET /php/custom_UserLimit.php: the user-limit flag as one integer.
RASK_SCRIPT_HANDLER(custom_UserLimit);
// GET <host path>verify_email?token=...: confirms a new account's address.
RASK_SCRIPT_HANDLER(EmailVerificationLink);

#undef RASK_SCRIPT_HANDLER

}  // namespace rask::server
