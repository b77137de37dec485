#pragma once
// Reply tokens and the account scripts' error codes. Replies are plain text;
// the client decides success by a substring test for the request's token.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rask::protocol {

namespace token {
// Sign-in (first part of the reply), registration, both reset steps, password
// change, progress save, ban of a user, support submit and close.
inline constexpr std::string_view Success = "success";
inline constexpr std::string_view PlayTimeSaved = "successpt";
inline constexpr std::string_view NickChanged = "successcn";
// Coins set; key/value save.
inline constexpr std::string_view Save = "save";
// Clan score; shop purchase.
inline constexpr std::string_view Done = "done";
// Ban check and user check: the user is banned.
inline constexpr std::string_view Yes = "yes";
// Start-up ban list: has entries / nobody is banned.
inline constexpr std::string_view Result = "result";
inline constexpr std::string_view Empty = "empty";
// Support check: an open ticket is present.
inline constexpr std::string_view Reply = "reply";
}  // namespace token

// True when `body` contains `token` anywhere (the clients' success test).
inline bool HasToken(std::string_view body, std::string_view tok) {
  return body.find(tok) != std::string_view::npos;
}

// The reply to a "typ" 6 change: "save" directly followed by the new total.
std::string FormatCoinsSavedReply(std::int32_t newCoinTotal);
// The total that a "typ" 6 reply carries: the body begins with "save" and
// the rest, white space around it allowed, is a 32-bit decimal integer. None
// for a bare "save" (a server that only sets totals) and anything else.
std::optional<std::int32_t> ParseCoinsSavedTotal(std::string_view body);

// Decimal codes that the account scripts answer instead of "success".
enum class LoginErrorCode : std::int32_t {
  UserNotExist = 1,
  PasswordIncorrect = 2,
  UserAlreadyRegister = 3,
  InvalidEmail = 4,
  EmailExist = 5,
  EmailNotSend = 6,
  NotActive = 7,
  UserNotFound = 8,
  UserAndEmailNotFound = 9,
  NoUserInRanking = 10,
};

// The number a refusal carries: the whole reply read as a 32-bit decimal
// integer (surrounding white space allowed). None when the reply is not a
// number (an HTML error page, a PHP warning, ...). Any number is returned,
// also ones outside the enumeration.
std::optional<std::int32_t> ParseErrorCode(std::string_view reply);

// The reply text of a refusal, for the server.
std::string FormatErrorCode(LoginErrorCode code);

}  // namespace rask::protocol
