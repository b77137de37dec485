#pragma once
// The server's endpoints and what the account system remembers between runs.

#include <cstdint>

namespace rask {

// One value per server script; ke_LoginProDataBase::GetUrl turns it into the
// script's URL.
enum class URLType : std::int32_t {
  Login = 0,
  Register = 1,
  DataBase = 2,
  Ranking = 3,
  Init = 4,
  BanList = 5,
  Ban = 6,
  ResetPassword = 7,
  ChangePassword = 8,
  RequestUser = 9,
  Support = 10,
  Creator = 11,
  Clans = 12,
  Shop = 13,
};

enum class RememberMeBehave : std::int32_t {
  // The framework's sign-in panel stores the user name alone.
  RememberUserName = 0,
  // The account session stores "user:password" and signs in with it at start-up.
  RememberSession = 1,
  NoRemember = 2,
};

}  // namespace rask
