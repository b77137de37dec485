#pragma once
// One builder per request: the fields, in the order the server scripts
// expect, with the hash computed from the request's subject. The game's
// client classes call these, so a form is written down in exactly one place.
// `secret` is the deployment's shared SecretKey; it only enters the hash.

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/Form.h"

namespace rask::protocol {

// --- Account scripts -------------------------------------------------------

// Login: "name", "password"; no hash.
Form LoginForm(std::string_view userName, std::string_view password);

struct RegistrationData {
  std::string_view UserName;
  std::string_view NickName;
  std::string_view Password;
  std::int32_t StartingCoins = 0;
  std::string_view Email;              // empty is sent as "none"
  std::int32_t MultiEmail = 0;         // CanRegisterSameEmailInt()
  std::int32_t EmailVerification = 0;  // RequiereVerification(): 0 = required
  std::string_view ClientIp;
};
// Register: "name", "nick", "password", "kills" 0, "deaths" 0, "score" 0,
// "coins", "email", "multiemail", "emailVerification", "uIP", "hash".
Form RegistrationForm(const RegistrationData& data, std::string_view secret);
// The social sign-in's forms: the same fields, then "fbToken" with the
// player's Facebook access token. A server that knows no tokens reads them
// as the plain forms.
Form SocialLoginForm(std::string_view userName, std::string_view password, std::string_view accessToken);
Form SocialRegistrationForm(const RegistrationData& data, std::string_view accessToken,
                            std::string_view secret);

// ResetPassword step 1: "name", "email", "key", "step" 1, "hash"(email).
Form ResetKeyRequestForm(std::string_view userName, std::string_view email, std::string_view key,
                         std::string_view secret);
// ResetPassword step 2: "name", "password", "key", "step" 2, "hash"(name).
Form PasswordResetForm(std::string_view userName, std::string_view newPassword, std::string_view key,
                       std::string_view secret);
// ChangePassword: "id", "password", "newpassword", "hash"(id).
Form ChangePasswordForm(std::int32_t userId, std::string_view password, std::string_view newPassword,
                        std::string_view secret);

// --- DataBase script --------------------------------------------------------

// "typ" 1: "kills", "deaths", "score" (new totals), "name", "typ", "hash".
Form ProgressSaveForm(std::string_view loginName, std::int32_t kills, std::int32_t deaths, std::int32_t score,
                      std::string_view secret);
// "typ" 3: "playTime" (seconds to add), "name", "typ", "hash".
Form PlayTimeForm(std::string_view loginName, std::int32_t seconds, std::string_view secret);
// "typ" 4: "name", "nick", "typ", "hash".
Form NickChangeForm(std::string_view loginName, std::string_view newNick, std::string_view secret);
// "typ" 6: "coins" (new total), "name" (decimal ID), "typ", "hash"(ID).
Form CoinsSetForm(std::int32_t userId, std::int32_t coins, std::string_view secret);
// "typ" 6 as a change: the fields above, then "change" (coins to add,
// negative to spend). A server that reads "change" applies it to the stored
// total and ignores "coins"; an older one sets "coins", the total the client
// expects after the change.
Form CoinsChangeForm(std::int32_t userId, std::int32_t expectedTotal, std::int32_t change,
                     std::string_view secret);

// A form whose first field is the basic hash (CreateForm(true)).
Form BasicHashForm(std::optional<std::int32_t> basicHashUserId, std::string_view secret);
// "typ" 7 on a basic-hash form: "hash", "typ", "name" (decimal ID), "data"
// (the purchase as CoinPurchaseData JSON).
Form CoinPurchaseForm(std::optional<std::int32_t> basicHashUserId, std::int32_t userId,
                      std::string_view purchaseJson, std::string_view secret);
// "typ" 8 on a basic-hash form: "hash", "typ", "name" (decimal ID), "key", "data".
Form SaveValueForm(std::optional<std::int32_t> basicHashUserId, std::int32_t userId, std::string_view key,
                   std::string_view value, std::string_view secret);

// --- Bans -------------------------------------------------------------------

// BanList "typ" 0 (start-up list): "typ" only; no hash.
Form BanListForm();
// BanList "typ" 1: "typ", "name"; no hash.
Form BanCheckForm(std::string_view loginName);
// RequestUser "typ" 2: "typ", "name"; no hash.
Form UserCheckForm(std::string_view loginName);
// Ban: "name", "reason", "myIP", "mBy" "Admin", "type" 1, "hash"(name).
Form BanUserForm(std::string_view loginName, std::string_view reason, std::string_view clientIp,
                 std::string_view secret);

// --- Clans, Support, Shop ---------------------------------------------------

// Clans "type" 99: "type", "hash"(secret alone), "clanID", "settings" (score).
Form ClanScoreForm(std::int32_t clanId, std::int32_t score, std::string_view secret);
// Support "type" 1: "hash"(nick), "name" (nick), "title", "content", "type".
Form SupportSubmitForm(std::string_view nickName, std::string_view title, std::string_view content,
                       std::string_view secret);
// Support "type" 2: "hash", "name", "type".
Form SupportCheckForm(std::string_view nickName, std::string_view secret);
// Support "type" 5: "hash", "name", "id", "type".
Form SupportCloseForm(std::string_view nickName, std::int32_t ticketId, std::string_view secret);
// Shop: "hash"(login name), "id", "name", "coins" (price), "line" (the new
// purchases list).
Form ShopPurchaseForm(std::string_view loginName, std::int32_t userId, std::int32_t price,
                      std::string_view purchasesLine, std::string_view secret);

}  // namespace rask::protocol
