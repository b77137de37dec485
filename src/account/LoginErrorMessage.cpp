/*
 * Turns an account script's reply into player text by parsing it to a number and searching a small
 * table for that number.
 */
#include "account/LoginErrorMessage.h"

#include <cstdint>
#include <optional>

#include "protocol/Replies.h"

namespace rask {

namespace {

struct ErrorMessage {
  protocol::LoginErrorCode Code;
  const char* Text;
};

// Rows are found by code, so their order is free, though the first of two equal codes would win. A
// code without a row gets the "not define" text.
constexpr ErrorMessage ErrorMessages[] = {
    {protocol::LoginErrorCode::UserNotExist, "User with this name not exist"},
    {protocol::LoginErrorCode::PasswordIncorrect, "Password is incorrect!"},
    {protocol::LoginErrorCode::UserAlreadyRegister, "User with this name already exist"},
    {protocol::LoginErrorCode::InvalidEmail, "Invalid email address please type a valid email."},
    {protocol::LoginErrorCode::EmailExist, "The email is already taken, please try new."},
    {protocol::LoginErrorCode::EmailNotSend, "Email can't be send."},
    {protocol::LoginErrorCode::NotActive, "Your account is not active yet, verify your email to active."},
    {protocol::LoginErrorCode::UserNotFound, "User not found, have you sign out?"},
    {protocol::LoginErrorCode::UserAndEmailNotFound,
     "User or email is not found, or they are not of the same account."},
};

}  // namespace

std::string LoginErrorMessage(const std::string& reply) {
  const std::optional<std::int32_t> code = protocol::ParseErrorCode(reply);
  if (!code) return "Unknown error: " + reply;
  for (const auto& entry : ErrorMessages) {
    // Compared as integers, so a number outside the enum needs no conversion to it and simply
    // matches no row.
    if (static_cast<std::int32_t>(entry.Code) == *code) return entry.Text;
  }
  return "Error code not define: " + reply;
}

}  // namespace rask
