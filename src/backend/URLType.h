#pragma once
// The server's endpoints and what the account system remembers between runs.

#include <cstdint>

#include "protocol/Endpoints.h"

namespace rask {

// One value per server script; ke_LoginProDataBase::GetUrl turns it into the
// script's URL.
using URLType = protocol::Script;

enum class RememberMeBehave : std::int32_t {
  // The framework's sign-in panel stores the user name alone.
  RememberUserName = 0,
  // The account session stores "user:password" and signs in with it at start-up.
  RememberSession = 1,
  NoRemember = 2,
};

}  // namespace rask
